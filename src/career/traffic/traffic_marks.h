#pragma once
// The traffic centre's development marks on cars, people and the links at roads' ends. Each owner
// holds its flag as a TrafficMark, which keeps count of the marks that are on in the running game, so
// that the centre need not ask thousands of them each frame while none is.
namespace ct {

/// What the running game counts: the marks that are on, of cars, people and links not destroyed.
struct TrafficMarks {
    int marked = 0;
};

/// A car's, a person's or a link's flag; counted while it is on, and no longer once it is gone.
class TrafficMark {
public:
    TrafficMark() = default;
    TrafficMark(const TrafficMark&) = delete;
    TrafficMark& operator=(const TrafficMark&) = delete;
    ~TrafficMark();

    bool on() const { return on_; }
    void Set(bool on);

private:
    bool on_ = false;
};

}  // namespace ct
