#pragma once

#include <QString>

// A Windows version as the system reports it: platform, version numbers and the service-pack text.
struct WindowsVersion {
    enum Platform { Windows9x, WindowsNT, OtherPlatform };
    Platform platform = OtherPlatform;
    int major = 0;
    int minor = 0;
    int build = 0;
    QString servicePack;
};

// "Microsoft Windows XP Version 5.1 Build 2600 Service Pack 2": the product name for the platform and version
// numbers, then the numbers and, on NT only, the service-pack text. An unknown minor version of a known major
// one gives an empty name.
QString WindowsVersionText(const WindowsVersion& version);

// The operating system this program runs on, as an error report names it: on Linux the distribution's name,
// the kernel and the processor architecture.
QString OperatingSystemText();
