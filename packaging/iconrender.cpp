// Renders the application icon's SVG to the PNG sizes of the hicolor icon theme, at build time, through Qt's SVG
// image plugin: lumora-icon-render <svg> <output-directory> <size>... writes <output-directory>/<size>.png.
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        std::fputs("usage: lumora-icon-render <svg> <output-directory> <size>...\n", stderr);
        return 2;
    }
    for (const QString &sizeText : arguments.mid(3)) {
        const int size = sizeText.toInt();
        QImageReader reader(arguments.at(1), "svg");
        reader.setScaledSize(QSize(size, size));
        const QImage icon = reader.read();
        const QString path = arguments.at(2) + QStringLiteral("/%1.png").arg(size);
        if (icon.isNull() || !icon.save(path)) {
            std::fprintf(stderr, "lumora-icon-render: could not render %s at %d px: %s\n", qPrintable(arguments.at(1)),
                         size, qPrintable(reader.errorString()));
            return 1;
        }
    }
    return 0;
}
