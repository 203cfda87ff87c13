#pragma once
// The device the game runs on: its kept identifier, the application's identifier, opening addresses in
// the system's browser or store, whether another application is installed, and the screen's
// orientation. The backend supplies the opener; on a desktop no other application counts as installed.
#include <functional>
#include <string>

namespace ct {

/// How the device is held (what its sensors say; on a desktop, the window's shape).
enum class DeviceOrientation {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    FaceUp,
    FaceDown
};
/// What the screen is turned to, or that it follows the device within the allowed ones.
enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

/// The running game's device state and the backend's hooks.
struct DeviceState {
    /// Opens an address outside the game; false when it cannot. Set by the backend.
    std::function<bool(const std::string& url)> openUrl;
    /// Whether an application is installed, by package id; unset: none is (a desktop).
    std::function<bool(const std::string& packageId)> isInstalled;
    ScreenOrientation screenOrientation = ScreenOrientation::AutoRotation;
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = true;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;
};

struct Device {
    /// The application's identifier, as stores know it.
    static constexpr const char* kApplicationIdentifier = "com.crosstown.city";
    /// Saved value holding the device's identifier.
    static constexpr const char* kIdentifierKey = "DeviceUniqueIdentifier";

    /// 32 lower-case hexadecimal digits, drawn once and then kept among the saved values.
    static std::string UniqueIdentifier();
    static std::string ApplicationIdentifier() { return kApplicationIdentifier; }
    /// True where the game runs as a development build on a desktop (it cannot open store schemes).
    static bool IsDevelopmentHost() { return true; }
    /// Whether an address is one the game may hand to the system: http, https or a store's scheme.
    static bool IsOpenableAddress(const std::string& url);
    /// Hands the address to the system's browser or store, never to a shell. False when it is not an
    /// openable address or the system refuses it.
    static bool OpenURL(const std::string& url);
    /// Whether the application with that package id is installed; never on a desktop.
    static bool IsApplicationInstalled(const std::string& packageId);

    static DeviceOrientation Orientation();
    static ScreenOrientation GetScreenOrientation();
    static void SetScreenOrientation(ScreenOrientation orientation);
    static DeviceState& State();
};

}  // namespace ct
