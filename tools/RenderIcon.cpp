// kelvara-render-icon SVG FOLDER SIZE...: renders the SVG picture into square PNG files
// FOLDER/<size>x<size>/<name>.png, the layout of an icon theme's sizes, where <name> is the
// SVG file's name without its ending.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: kelvara-render-icon SVG FOLDER SIZE...\n");
        return 2;
    }
    const QString svg = QString::fromLocal8Bit(argv[1]);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "kelvara-render-icon: cannot read %s\n", argv[1]);
        return 1;
    }
    // completeBaseName drops only the last ending, so "app.icon.svg" gives "app.icon.png".
    const QString name = QFileInfo(svg).completeBaseName() + QStringLiteral(".png");
    // Sizes are handled in order, so a bad size or a failed write stops the run after the earlier
    // sizes' files are already written.
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLatin1(argv[i]).toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "kelvara-render-icon: not a size: %s\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage's pixels are not set, so it is cleared first and the parts the SVG leaves
        // unpainted stay transparent.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        // Ends the painting before the image is saved, so that the saved file holds the finished
        // drawing.
        painter.end();
        // For example, FOLDER "icons" with size 48 gives "icons/48x48".
        const QString folder = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/%1x%1").arg(size);
        // mkpath also makes any missing parent folders.
        if (!QDir().mkpath(folder) || !image.save(folder + u'/' + name, "PNG")) {
            std::fprintf(stderr, "kelvara-render-icon: cannot write into %s\n",
                         folder.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
