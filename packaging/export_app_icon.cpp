// Renders the application icon, the same drawing the window shows in its title bar: into the
// square PNGs of a hicolor icon theme, so Linux menus and docks show our picture at every size,
// or into one Windows icon file holding every size, for the Windows program's resources.
//
// Usage: export_app_icon THEME_DIR ICON_NAME SIZE...
//          writes THEME_DIR/<SIZE>x<SIZE>/apps/ICON_NAME.png for every SIZE
//        export_app_icon --ico FILE SIZE...
//          writes FILE, an icon file with one PNG image of each SIZE (at most 256)

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QStringList>
#include <QtEndian>
#include <cstdio>
#include <vector>

#include "window/pictures.h"

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "export_app_icon: %s\n", qPrintable(message));
    return 1;
}

// The drawing scales itself to fit and centres on its teal ground, so a square canvas gives
// the note full width with teal above and below.
QImage squareIcon(int side) {
    return quarnel::paintAppIcon(QSize(side, side));
}

QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An icon file is a 6-byte header, a 16-byte entry per image and then the images; Windows
// Vista and later take PNG images as they are. Qt's own icon writer stores one image a file.
// All fields are little-endian; a width or height of 0 means 256.
QByteArray iconFile(const std::vector<int>& sides) {
    QByteArray header(6, '\0');
    qToLittleEndian<quint16>(1, header.data() + 2);  // type: icon
    qToLittleEndian<quint16>(static_cast<quint16>(sides.size()), header.data() + 4);
    QByteArray entries;
    QByteArray images;
    quint32 offset = static_cast<quint32>(6 + 16 * sides.size());
    for (const int side : sides) {
        const QByteArray png = pngBytes(squareIcon(side));
        QByteArray entry(16, '\0');
        entry[0] = static_cast<char>(side % 256);
        entry[1] = static_cast<char>(side % 256);
        qToLittleEndian<quint16>(1, entry.data() + 4);   // colour planes
        qToLittleEndian<quint16>(32, entry.data() + 6);  // bits per pixel
        qToLittleEndian<quint32>(static_cast<quint32>(png.size()), entry.data() + 8);
        qToLittleEndian<quint32>(offset, entry.data() + 12);
        offset += static_cast<quint32>(png.size());
        entries += entry;
        images += png;
    }
    return header + entries + images;
}

int writeThemePngs(const QDir& themeDir, const QString& iconName, const std::vector<int>& sides) {
    for (const int side : sides) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(side);
        const QString path = themeDir.filePath(folder + QLatin1Char('/') + iconName + ".png");
        if (!themeDir.mkpath(folder)) return fail(QStringLiteral("cannot create %1").arg(folder));
        if (!squareIcon(side).save(path, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(path));
    }
    return 0;
}

int writeIconFile(const QString& path, const std::vector<int>& sides) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(iconFile(sides)) < 0 || !file.commit())
        return fail(QStringLiteral("cannot write %1").arg(path));
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The label is text, and fonts are only there once a GUI application exists.
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4)
        return fail(QStringLiteral(
            "usage: export_app_icon THEME_DIR ICON_NAME SIZE... | export_app_icon --ico FILE "
            "SIZE..."));

    const bool ico = args[1] == QLatin1String("--ico");
    std::vector<int> sides;
    for (const QString& sizeArg : args.mid(3)) {
        bool ok = false;
        const int side = sizeArg.toInt(&ok);
        if (!ok || side <= 0 || (ico && side > 256))
            return fail(QStringLiteral("not a size: %1").arg(sizeArg));
        sides.push_back(side);
    }
    return ico ? writeIconFile(args[2], sides) : writeThemePngs(QDir(args[1]), args[2], sides);
}
