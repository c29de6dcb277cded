// The generated pictures in the pages that show them: every page, built by the
// program's own page builders from the generated tree, names exactly the
// files of the page list, gives each illustration the list's caption, and
// keeps every picture and button inside the page area.
#include "course_manifest.h"

#include "app/storage/data_path.h"
#include "app/pictures/picture.h"
#include "lesson_pages/page_builders.h"
#include "tests/support/test_doubles.h"

#include <QDir>
#include <QSet>
#include <QtTest>

using namespace talvo;
using talvo::test::courseManifest;
using talvo::tools::ManifestEntry;

namespace {

// Page host that records every picture name the page builder asks to open. It loads each one from
// the generated tree to report its size in twips, and returns false when the picture cannot be
// loaded. The other host callbacks do nothing.
class TreeHost : public lesson_pages::PageHost {
public:
    QStringList opened;
    bool openPicture(const QString &name, QSizeF *sizeTwips) override
    {
        opened << name;
        const Picture p = loadPicture(name);
        if (p.isNull())
            return false;
        *sizeTwips = QSizeF(p.widthTwips(), p.heightTwips());
        return true;
    }
    void compone_indice(int, int) override {}
    void hideTitle() override {}
    void hideNavigationButton(int) override {}
};

// Names are compared by installed path in lower case, so backslash against slash, a trailing blank
// or a difference in case does not count as a different file.
QString key(const QString &name)
{
    return tools::installedPath(name).toLower();
}

} // namespace

class TestPageFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(!test::dataTreeDir().isEmpty(), "TALVO_TREE_DIR names no generated tree");
        // The working directory becomes the generated tree, so the relative picture names the
        // builders pass resolve into it.
        QDir::setCurrent(test::dataTreeDir());
        QVERIFY2(!courseManifest().entries.isEmpty(), "data/paginas.txt lists no page files");
    }
    void page_data();
    void page();
    void animationFramesAreListed();
};

void TestPageFit::page_data()
{
    QTest::addColumn<int>("pagina");
    for (int p = 0; p <= 150; ++p)
        QTest::addRow("page %d", p) << p;
}

// Builds one page and checks that the set of pictures it opened equals the page list's entries for
// that page. Animation frames are left out here and checked by animationFramesAreListed.
void TestPageFit::page()
{
    QFETCH(int, pagina);
    lesson_pages::PageArea area;
    TreeHost host;
    lesson_pages::buildPage(area, host, pagina);

    QMap<QString, ManifestEntry> listed;
    for (const auto &e : courseManifest().forPage(pagina))
        if (e.kind != ManifestEntry::Kind::Frames)
            listed.insert(key(e.name), e);
    QSet<QString> opened;
    for (const QString &n : host.opened)
        opened.insert(key(n));
    // Both sets must be empty, or both must be non-empty.
    QCOMPARE(QStringList(opened.values()).join(" | ").isEmpty(), listed.isEmpty());
    for (const QString &n : opened)
        QVERIFY2(listed.contains(n), qPrintable(n + QStringLiteral(" is shown but not in the page list")));
    for (const QString &n : listed.keys())
        QVERIFY2(opened.contains(n),
                 qPrintable(n + QStringLiteral(" is in the page list but the page does not show it")));

    // A visible element must have a size and must lie within the page area, allowing 1 twip of
    // slack. Positions are divided by 15 to report them in pixels.
    auto check = [&](const lesson_pages::Element &e, const QString &what) {
        if (!e.visible)
            return;
        QVERIFY2(e.width > 0 && e.height > 0, qPrintable(what + QStringLiteral(" has no picture")));
        const float tol = 1;
        QVERIFY2(e.left >= -tol && e.top >= -tol && e.left + e.width <= area.scaleWidth + tol
                     && e.top + e.height <= area.scaleHeight + tol,
                 qPrintable(QStringLiteral("%1 (%2) at %3,%4 size %5 x %6 px leaves the %7 x %8 px page")
                                .arg(what, e.picture)
                                .arg(e.left / 15)
                                .arg(e.top / 15)
                                .arg(e.width / 15)
                                .arg(e.height / 15)
                                .arg(area.scaleWidth / 15)
                                .arg(area.scaleHeight / 15)));
        // Only pictures under imagenes that appear in the list carry a caption, which must equal
        // the element's tooltip.
        if (!e.picture.isEmpty() && listed.contains(key(e.picture))
            && e.picture.startsWith(QLatin1String("imagenes"))) {
            QCOMPARE(e.tooltip, listed.value(key(e.picture)).caption);
        }
    };
    // Element indices start at 1: texto1 runs from 1 to 4, and Imagen from 1 to 5.
    for (int k = 1; k <= 4; ++k)
        check(area.texto1[k], QStringLiteral("texto1(%1)").arg(k));
    for (int k = 1; k <= 5; ++k)
        check(area.Imagen[k], QStringLiteral("Imagen(%1)").arg(k));
    check(area.Command4, QStringLiteral("Command4"));
    check(area.Command5, QStringLiteral("Command5"));
}

void TestPageFit::animationFramesAreListed()
{
    QSet<QString> listed, named;
    for (const auto &e : courseManifest().entries)
        if (e.kind == ManifestEntry::Kind::Frames)
            for (const QString &n : e.fileNames())
                listed.insert(key(n));
    for (const QString &n : lesson_pages::animationFrames())
        named.insert(key(n));
    QVERIFY(!named.isEmpty());
    // The frames the program names and the frames the list expands must be the same set, with no
    // extra and no missing name on either side.
    QCOMPARE(named, listed);
}

QTEST_MAIN(TestPageFit)
#include "test_page_fit.moc"
