// Renders the application icon, the same drawing the window shows in its title bar, into the
// square PNGs of a hicolor icon theme, so menus and docks show our picture at every size.
//
// Usage: export_app_icon THEME_DIR ICON_NAME SIZE...
// Writes THEME_DIR/<SIZE>x<SIZE>/apps/ICON_NAME.png for every SIZE.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <cstdio>

#include "window/pictures.h"

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "export_app_icon: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The label is text, and fonts are only there once a GUI application exists.
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4)
        return fail(QStringLiteral("usage: export_app_icon THEME_DIR ICON_NAME SIZE..."));

    const QDir themeDir(args[1]);
    const QString iconName = args[2];
    for (const QString& sizeArg : args.mid(3)) {
        bool ok = false;
        const int side = sizeArg.toInt(&ok);
        if (!ok || side <= 0) return fail(QStringLiteral("not a size: %1").arg(sizeArg));

        // The drawing scales itself to fit and centres on its teal ground, so a square
        // canvas gives the note full width with teal above and below.
        const QImage icon = quarnel::paintAppIcon(QSize(side, side));
        const QString folder = QStringLiteral("%1x%1/apps").arg(side);
        const QString path = themeDir.filePath(folder + QLatin1Char('/') + iconName + ".png");
        if (!themeDir.mkpath(folder)) return fail(QStringLiteral("cannot create %1").arg(folder));
        if (!icon.save(path, "PNG")) return fail(QStringLiteral("cannot write %1").arg(path));
    }
    return 0;
}
