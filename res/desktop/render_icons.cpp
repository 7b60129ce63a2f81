// Build-time tool: writes the program icon for the hicolor icon theme.
//
//     spindlo_render_icons <directory> <name> <size>...
//
// writes <directory>/<size>x<size>/apps/<name>.png for each size.

#include "res/pictures.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <directory> <name> <size>...\n", argv[0]);
        return 2;
    }
    const QString directory = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLatin1(argv[i]).toInt(&ok);
        // Text that is not a number leaves ok false. Sizes are checked one by one as they are
        // drawn, so the icons before a bad size are already on disk when the tool stops.
        if (!ok || size < 16) {
            std::fprintf(stderr, "%s: not an icon size: %s\n", argv[0], argv[i]);
            return 2;
        }
        // One argument fills both %2 places: size 48 gives <directory>/48x48/apps.
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(directory).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(folder, name);
        // mkpath also succeeds when the folder exists, so the tool can be run again over its own
        // output.
        if (!QDir().mkpath(folder) || !ProgramIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file));
            return 1;
        }
    }
    return EXIT_SUCCESS;
}
