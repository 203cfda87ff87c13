#pragma once
// The traffic centre's development marks on cars, people and the links at roads' ends. Their flags
// change through their owners' setters, which keep count of the marked ones in the running game, so
// that the centre need not ask thousands of them each frame while none is marked.
namespace ct {

struct TrafficMarks {
    int marked = 0;  ///< cars, people and links whose flag is set, that are not destroyed
    /// Sets a car's, a person's or a link's flag, and counts the change.
    static void Change(bool& flag, bool on);
    /// For the destructor of a car, a person or a link with this flag.
    static void Gone(bool flag);
};

}  // namespace ct
