/*
 * Answers questions about the device and passes requests to hooks in the Application's
 * DeviceState. The identifier is read from the saved values and made anew when what is stored
 * there does not have the right form. Addresses are checked against a list of schemes before the
 * opener hook sees them. An unset hook gives false.
 */
#include "platform/device/device.h"

#include <algorithm>
#include <cctype>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/storage/prefs.h"

namespace ct {

namespace {
bool IsHex32(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}
}  // namespace

DeviceState& Device::State() { return Application::Current().Get<DeviceState>(); }

std::string Device::UniqueIdentifier() {
    std::string id = Prefs::GetString(kIdentifierKey);
    if (IsHex32(id)) return id;
    static const char digits[] = "0123456789abcdef";
    // Drawn from the run's shared generator, so making an identifier moves its sequence on by two
    // values.
    auto& random = Application::Current().random;
    id.clear();
    for (int i = 0; i < 2; ++i) {
        uint64_t v = random.Next();
        // Each 64-bit value gives 16 digits, lowest four bits first: a value ending in 0x1f starts
        // with "f1".
        for (int k = 0; k < 16; ++k, v >>= 4) id += digits[v & 15];
    }
    Prefs::SetString(kIdentifierKey, id);
    return id;
}

bool Device::IsOpenableAddress(const std::string& url) {
    static const char* schemes[] = {"http://", "https://", "market://", "itms://", "itms-apps://"};
    std::string lower = url.substr(0, 16);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* s : schemes) {
        std::string_view scheme(s);
        if (lower.starts_with(scheme) && url.size() > scheme.size()) {
            // Nothing that a system opener could read as a second address or an option.
            return std::none_of(url.begin(), url.end(),
                                [](unsigned char c) { return c < 0x21 || c == 0x7F; });
        }
    }
    return false;
}

bool Device::OpenURL(const std::string& url) {
    if (!IsOpenableAddress(url)) {
        Log::Error("An address that is not http, https or a store's was not opened");
        return false;
    }
    auto& state = State();
    return state.openUrl && state.openUrl(url);
}

bool Device::IsApplicationInstalled(const std::string& packageId) {
    auto& state = State();
    return state.isInstalled && state.isInstalled(packageId);
}

DeviceOrientation Device::Orientation() {
    // A square window counts as landscape.
    return Screen::width() >= Screen::height() ? DeviceOrientation::LandscapeLeft
                                               : DeviceOrientation::Portrait;
}

ScreenOrientation Device::GetScreenOrientation() { return State().screenOrientation; }

void Device::SetScreenOrientation(ScreenOrientation orientation) { State().screenOrientation = orientation; }

}  // namespace ct
