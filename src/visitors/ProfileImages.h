// The service icons and face picture of the settings window, reloaded when the service says they changed.
#pragma once

namespace kovani {

class ProfileImages {
public:
    virtual ~ProfileImages() = default;
    virtual void LoadIcon() = 0;
    virtual void LoadFace() = 0;
};

} // namespace kovani
