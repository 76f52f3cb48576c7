#!/usr/bin/env python3
"""Writes the notices of the third-party code that a static Qt for Windows carries: for each
component Qt's source lists in a qt_attribution.json, its name, licence, copyright and licence
text, leaving out the components our build of Qt does not compile (other systems, modules
turned off) and Qt's build scripts, which are no part of any program.

Usage: qt_notices.py QT_SOURCE_DIR OUTPUT_FILE
"""
import json
import pathlib
import sys

# Paths (relative to Qt's source) whose code is not in our Windows build of Qt.
NOT_BUILT = (
    "util/", "cmake/", "tests/", "examples/",
    "src/gui/opengl/", "src/gui/vulkan/", "src/network/", "src/dbus/", "src/testlib/",
    "src/plugins/platforms/cocoa/",
    "src/3rdparty/libpsl/", "src/3rdparty/libjpeg/", "src/3rdparty/VulkanMemoryAllocator/",
    "src/3rdparty/wasm/", "src/3rdparty/xcb/", "src/3rdparty/forkfd/",
    "src/3rdparty/android/", "src/3rdparty/gradle/",
)


def components(source):
    for path in sorted(source.rglob("qt_attribution.json")):
        relative = path.relative_to(source).as_posix()
        if relative.startswith(NOT_BUILT):
            continue
        # Qt's files hold line breaks inside strings, which strict JSON forbids.
        entries = json.loads(path.read_text(encoding="utf-8"), strict=False)
        for entry in entries if isinstance(entries, list) else [entries]:
            yield path.parent, entry


def notice(folder, entry):
    lines = [entry.get("Name", entry.get("Id", "?")), "=" * 72]
    for field in ("Description", "QtUsage", "Homepage", "Version", "License", "Copyright"):
        if entry.get(field):
            lines.append(f"{field}: {' '.join(str(entry[field]).split())}")
    for name in str(entry.get("LicenseFile", "")).split():
        licence = folder / name
        if licence.is_file():
            lines += ["", licence.read_text(encoding="utf-8", errors="replace").rstrip()]
    return "\n".join(lines)


def main():
    source, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    header = (
        "Third-party code in the Qt libraries built into Quarnel's Email Extractor for Windows\n"
        "(Qt's own code is under the GNU Lesser General Public License version 3; see\n"
        "LICENSE-Qt-LGPL-3.0.txt).\n"
    )
    notices = [notice(folder, entry) for folder, entry in components(source)]
    output.write_text(header + "\n\n" + "\n\n\n".join(notices) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
