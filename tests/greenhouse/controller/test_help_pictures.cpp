// The tool that renders the help window's pictures from the greenhouse
// window: fifteen readable BMP files, each within the box that shows it, the
// two aggregation pictures marked as drafts.
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The size of the help box that shows picture n.
QSize boxOf(int n)
{
    if (n <= 5)
        return {601, 201};
    switch ((n - 6) / 2) {
    case 0: return {537, 169};
    case 1: return {593, 201};
    case 2: return {633, 177};
    case 3: return {537, 185};
    default: return {625, 169};
    }
}

// Pixels of the draft mark's red.
int reddish(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 170 && c.green() < 120 && c.blue() < 120)
                ++count;
        }
    return count;
}

} // namespace

class TestHelpPictures : public QObject {
    Q_OBJECT
private slots:
    void rendersFifteenPictures()
    {
        QTemporaryDir dir;
        QProcess tool;
        tool.start(QStringLiteral(HELP_PICTURES_TOOL), {dir.filePath(QStringLiteral("imagenes"))});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        for (int n = 1; n <= 15; ++n) {
            const QString name = dir.filePath(QStringLiteral("imagenes/ayuda_invernadero_%1.bmp").arg(n));
            QImage image(name, "BMP");
            QVERIFY2(!image.isNull(), qPrintable(name));
            const QSize box = boxOf(n);
            QVERIFY2(image.width() <= box.width() && image.height() <= box.height(),
                     qPrintable(QStringLiteral("picture %1 is %2 x %3").arg(n).arg(image.width()).arg(image.height())));
            QVERIFY(image.width() > box.width() / 3);
            const bool draft = n == 12 || n == 13;
            QVERIFY2((reddish(image) > image.width() * image.height() / 50) == draft,
                     qPrintable(QStringLiteral("picture %1").arg(n)));
        }
    }

    void refusesWithoutAFolder()
    {
        QProcess tool;
        tool.start(QStringLiteral(HELP_PICTURES_TOOL), {});
        QVERIFY(tool.waitForFinished(60000));
        QVERIFY(tool.exitCode() != 0);
    }
};

QTEST_GUILESS_MAIN(TestHelpPictures)
#include "test_help_pictures.moc"
