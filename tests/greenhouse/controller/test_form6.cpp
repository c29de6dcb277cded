// The greenhouse help window: its pages, the sub-pages of page 2, the
// alternation of two pictures on pages 3 to 7, a missing picture, and the
// help as a screen reader and the keys alone meet it.
#include "app/windows/window_names.h"
#include "greenhouse/controller/form6.h"
#include "greenhouse/controller/greenhouse_windows.h"

#include "app/basics/numeric.h"
#include "app/pictures/fonts.h"
#include "app/windows/windows.h"
#include "greenhouse/controller/form4.h"
#include "tests/support/accessibility_walk.h"
#include "tests/support/real_input.h"
#include "tests/support/test_doubles.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

using namespace talvo::greenhouse;

namespace {

// Picture n as the help pages find it: n pixels wide, so that a test can
// tell which one a box shows.
QString pictureFile(int n)
{
    return QStringLiteral("imagenes/ayuda_invernadero_%1.bmp").arg(n);
}

int shownPicture(const PictureView *box)
{
    return box->picture().isNull() ? 0 : box->picture().width();
}

// Page k (1 to 7) or sub-page j (1 to 5) chosen with a click on its tab.
void clickPage(Form6 *w, int k)
{
    talvo::test::clickTab(w->controls().TabStrip2, k - 1);
    QCOMPARE(w->controls().TabStrip2->currentIndex(), k - 1);
}

void clickSubPage(Form6 *w, int j)
{
    talvo::test::clickTab(w->controls().TabStrip3, j - 1);
    QCOMPARE(w->controls().TabStrip3->currentIndex(), j - 1);
}

// A help text as the window sets it: its label, its box in twips, and the
// words it must show, either the whole text or its opening.
struct HelpText {
    const char *array;
    int index;
    int left, top, width, height;
    bool whole;
    const char *words;
};

const HelpText kHelpTexts[] = {
    {"Label9", 0, 240, 360, 9615, 1095, false,
     "Simulación del Control Difuso de un Invernadero es una aplicación desarrollada dentro de TALVO"},
    {"Label9", 1, 240, 1560, 9615, 615, true,
     "Dentro de esta aplicación existen dos partes claramente identificables: Variables del Controlador y Desarrollo "
     "de los Cálculos."},
    {"Label9", 2, 120, 2280, 9615, 1095, false,
     "Dentro de la Opción Variables del Controlador se han incluido una serie de variables que van a influir en la "
     "salida"},
    {"Label9", 3, 120, 3480, 9615, 1815, false,
     "Mientras tanto en la parte Desarrollo de los Cálculos se puede observar los pasos seguidos por el controlador"},
    {"Label9", 4, 120, 5280, 9615, 855, true,
     "Todos y cada uno de estos apartados se explican de forma más detallada  pinchando sobre las pestañas de la parte "
     "superior de esta  pantalla."},
    {"Label11", 0, 240, 360, 9615, 495, true,
     "En esta parte de la simulación será en la que se mostrará como se difuminan los valores crisp de entrada en "
     "función de la precisión de los sensores instalados para la obtención de los distintos conjuntos difusos de "
     "entrada. Este apartado se divide en dos:"},
    {"Label11", 1, 600, 840, 6375, 375, true, "1.- MOSTRAR RESULTADOS NUMÉRICAMENTE."},
    {"Label11", 2, 240, 1080, 9615, 1215, false,
     "Esta es la ventana que se muestra por defecto al pulsar la pestaña entradas, en ella se muestran todos los "
     "valores obtenidos tras la difuminación de los valores crisp de entrada con las etiquetas lingüísticas de entrada "
     "para obtener los conjuntos difusos que podrán activar los antecedentes de las reglas."},
    {"Label11", 4, 600, 2280, 6375, 375, true, "2.- MOSTRAR RESULTADOS GRÁFICAMENTE."},
    {"Label11", 3, 240, 2520, 9615, 615, false,
     "En esta ventana se puede observar de un modo sencillo como se difuminan los valores  crisp de entrada"},
    {"Label11", 5, 240, 3240, 9615, 615, false,
     "En la siguiente ventana se pueden observar ambos modos para el caso de la Humedad Relativa."},
    {"Label12", 0, 240, 240, 9615, 495, true,
     "Al pulsar sobre la pestaña GRADO DE ACTIVACIÓN  se mostrará una ventana similar a la existente en la parte "
     "inferior de esta presentación. De un modo funcional se puede decir que esta pantalla está dividida en 3 "
     "partes: "},
    {"Label12", 1, 240, 720, 9615, 255, true,
     "1.- La parte superior derecha de la misma muestra el valor de todos los antecedentes obtenidos en la pestaña "
     "ENTRADAS."},
    {"Label12", 2, 240, 1080, 9615, 855, false,
     "2.- En la parte lateral izquierda se pueden observar una serie de etiquetas que van desde REGLA O hasta REGLA "
     "14, que pueden ser de dos colores distintos, rojo o verde, que significa si está o no activada la regla en "
     "cuestión."},
    {"Label12", 3, 240, 1920, 9615, 1095, false,
     "3.- Al pulsar sobre las etiquetas cambian los valores mostrados en la parte inferior derecha de la ventana"},
    {"Label13", 0, 120, 240, 9735, 855, false,
     "Al pulsar sobre la pestaña IMPLICACIÓN DIFUSA nos encontraremos con una ventana similar a la existente en la "
     "parte inferior de esta presentación."},
    {"Label13", 1, 120, 1200, 9735, 615, false,
     "1.- En la parte de la izquierda, como en el caso del grado de activación encontramos una columna con las "
     "etiquetas correspondientes a cada una de las reglas, que estará coloreada de color verde siempre y cuando el "
     "grado de activación de dicha regla sea distinto de 0."},
    {"Label13", 2, 120, 1920, 9735, 615, true,
     "2.- En la parte central encontramos los consecuentes que se activan con la regla seleccionada en cada momento en "
     "modo de botón de opción, para poder visualizar así cada consecuente por separado."},
    {"Label13", 3, 120, 2400, 9735, 1095, false,
     "3.- Es en la parte de la derecha donde se muestra para la regla y el consecuente seleccionado el cálculo del "
     "conjunto difuso en función de la función de implicación elegida"},
    {"Label14", 0, 360, 360, 9495, 975, false,
     " Al pulsar sobre la pestaña AGREGACIÓN/CONCRESIÓN nos encontramos con una ventana igual a la existente en la "
     "parte inferior de la pantalla"},
    {"Label14", 2, 360, 1320, 9495, 975, false,
     "1.- En la parte izquierda se muestran las diferentes variables de salida existentes junto con el valor activado "
     "para cada una en cada momento."},
    {"Label14", 1, 360, 2520, 9495, 975, false,
     "2.- En La parte derecha de la ventana se muestran los conjuntos difusos de salida activados para la salida "
     "elegida, además se muestra el valor crisp de salida obtenido tras aplicar el método de concresión elegido."},
    {"Label15", 0, 720, 600, 8895, 975, false,
     "Por último, al pulsar sobre la pestaña SALIDAS, podemos observar de un modo gráfico sencillo el estado del "
     "invernadero en cada momento."},
};

// The page (1 to 7) whose frame holds a text of that label array.
int pageOf(const QString &array)
{
    static const QHash<QString, int> pages = {{QStringLiteral("Label9"), 1},  {QStringLiteral("Label11"), 3},
                                              {QStringLiteral("Label12"), 4}, {QStringLiteral("Label13"), 5},
                                              {QStringLiteral("Label14"), 6}, {QStringLiteral("Label15"), 7}};
    return pages.value(array);
}

QLabel *labelOf(const Form6Controls &c, const QString &array, int index)
{
    const auto i = size_t(index);
    if (array == QLatin1String("Label9"))
        return c.Label9[i];
    if (array == QLatin1String("Label11"))
        return c.Label11[i];
    if (array == QLatin1String("Label12"))
        return c.Label12[i];
    if (array == QLatin1String("Label13"))
        return c.Label13[i];
    if (array == QLatin1String("Label14"))
        return c.Label14[i];
    return index == 0 && array == QLatin1String("Label15") ? c.Label15 : nullptr;
}

// The help texts of the five sub-pages of page 2: the sub-tab and the first
// sentence of its text.
struct SubPageText {
    int subPage;
    const char *tab;
    const char *firstSentence;
};

const SubPageText kSubPageTexts[] = {
    {1, "GENERAL",
     "Las variables que pueden afectar a un controlador son varias, en nuestro ejemplo se han desarrollado las "
     "siguientes: Variables de entrada (Sensores), Operador And usado para el Cálculo del grado de activación de cada "
     "regla, Función de Implicación y Método de concresión."},
    {2, "SENSORES",
     "Nuestro sistema consta de cinco variables de entrada: Radiación Solar, Temperatura, Humedad Relativa, Dirección "
     "del Viento y Velocidad del viento."},
    {3, "OPERADOR AND",
     "En este ejemplo se puede optar entre tres T-Normas para que sean el operador And usado en el cálculo del grado "
     "de activación."},
    {4, "FUNCIÓN DE IMPLICACIÓN",
     "En el caso de la función de implicación difusa también se puede optar entre dos T-Normas distintas."},
    {5, "MÉTODO DE CONCRESIÓN",
     "De igual modo se puede elegir entre dos métodos distintos de concresión bien diferenciados, el PUNTO DE MÁXIMO "
     "CRITÉRIO y el PUNTO DE MÁXIMO CRITERIO PONDERADO POR LA ALTURA, aunque a simple vista puedan parecer iguales son "
     "dos métodos bien diferenciados ya que uno es del grupo A y el otro del grupo B."},
};

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(talvo::twipsToPixels(left), talvo::twipsToPixels(top), talvo::twipsToPixels(width),
                 talvo::twipsToPixels(height));
}

// Where the design puts a page's top left corner in the window: the pages at
// 480, 720 of the frame that holds them, itself at 0, -120.
QPoint designedPageCorner()
{
    return {talvo::twipsToPixels(480), talvo::twipsToPixels(720) - talvo::twipsToPixels(120)};
}

// Where the lines of a label's text fall, at the label's font and width.
QRect textExtent(const QLabel *l)
{
    return QFontMetrics(l->font()).boundingRect(QRect(0, 0, l->width(), 1 << 20),
                                                int(l->alignment()) | Qt::TextWordWrap, l->text());
}

// Why a label's text does not fit its box ("" when it does).
QString fitFault(const QLabel *l)
{
    const QRect used = textExtent(l);
    if (used.height() > l->height() || used.left() < 0 || used.right() >= l->width())
        return QStringLiteral("the text takes %1 x %2 pixels in a box of %3 x %4")
            .arg(used.width())
            .arg(used.height())
            .arg(l->width())
            .arg(l->height());
    return QString();
}
} // namespace

class TestForm6 : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<talvo::test::TempWorkDir> dir_;
    std::shared_ptr<talvo::test::ScriptedDialogs> dialogs_;

    Form6 *open() { return qobject_cast<Form6 *>(talvo::windows().show(talvo::window::Form6)); }

private slots:
    void initTestCase()
    {
        talvo::installFontSubstitutions();
        registerGreenhouseWindows(GreenhouseStages{});
    }
    void init()
    {
        dir_ = std::make_unique<talvo::test::TempWorkDir>();
        QDir().mkpath(QStringLiteral("imagenes"));
        for (int n = 1; n <= 15; ++n) {
            QImage image(n, 4, QImage::Format_RGB32);
            image.fill(Qt::white);
            QVERIFY(image.save(pictureFile(n), "BMP"));
        }
        dialogs_ = talvo::test::ScriptedDialogs::install();
    }
    void cleanup()
    {
        talvo::windows().unloadAll();
        dir_.reset();
    }

    // Opening shows page 1, loads no picture and leaves the timer off.
    void opensOnPageOne()
    {
        Form6 *w = open();
        QVERIFY(!w->controls().Frame9->isHidden());
        QCOMPARE(w->controls().TabStrip2->currentIndex(), 0);
        QVERIFY(!w->controls().frame10[1]->isHidden());
        for (int k = 2; k <= 7; ++k)
            QVERIFY(w->controls().frame10[size_t(k)]->isHidden());
        QVERIFY(!w->controls().Timer1->isActive());
        QCOMPARE(w->controls().Timer1->interval(), 5000);
        for (int k = 3; k <= 7; ++k)
            QCOMPARE(shownPicture(w->controls().slideBox(k)), 0);
        QCOMPARE(shownPicture(w->controls().Picture11), 0);
        QCOMPARE(w->controls().Label9[1]->text(),
                 QStringLiteral("Dentro de esta aplicación existen dos partes claramente "
                                "identificables: Variables del Controlador y Desarrollo de los Cálculos."));
    }

    // Every quoted help text stands in its box as designed, and all its
    // lines show at the label's font.
    void helpTexts_data()
    {
        QTest::addColumn<int>("row");
        for (int r = 0; r < int(std::size(kHelpTexts)); ++r)
            QTest::addRow("%s(%d)", kHelpTexts[r].array, kHelpTexts[r].index) << r;
    }
    void helpTexts()
    {
        QFETCH(int, row);
        const HelpText &t = kHelpTexts[row];
        Form6 *w = open();
        const QString array = QString::fromLatin1(t.array);
        const int page = pageOf(array);
        clickPage(w, page);
        QLabel *l = labelOf(w->controls(), array, t.index);
        QVERIFY(l);
        QCOMPARE(l->parentWidget(), static_cast<QWidget *>(w->controls().frame10[size_t(page)]));
        QVERIFY(l->isVisible());
        // In the window where the design puts it, wherever its page starts.
        QCOMPARE(QRect(l->mapTo(w, QPoint(0, 0)), l->size()),
                 twipsRect(t.left, t.top, t.width, t.height).translated(designedPageCorner()));
        const QString words = QString::fromUtf8(t.words);
        if (t.whole)
            QCOMPARE(l->text(), words);
        else
            QCOMPARE(l->text().left(words.size()), words);
        // The box's font: page 1 sets its texts larger. The wider stand-in
        // font may have a label ease its size down a little to keep its
        // text in its box, never more than half a point: a text that needs
        // more has outgrown its box.
        const double designed = page == 1 ? 9.75 : 8.25;
        QVERIFY2(l->font().pointSizeF() >= designed - 0.5 && l->font().pointSizeF() <= designed,
                 qPrintable(QStringLiteral("%1 points").arg(l->font().pointSizeF())));
        const QString fault = fitFault(l);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // On each page the lines of one text end above the next text below it:
    // no two texts run into each other.
    // The tab strip reaches under the top of the page below it; nothing of
    // the strip shows through the page: from the page's frame down to its
    // first text or picture every pixel has the window's colour.
    void pagesShowNothingOfTheTabStrip_data()
    {
        QTest::addColumn<int>("page");
        for (int k = 1; k <= 7; ++k)
            QTest::addRow("page %d", k) << k;
    }
    void pagesShowNothingOfTheTabStrip()
    {
        QFETCH(int, page);
        Form6 *w = open();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        clickPage(w, page);
        const Form6Controls &c = w->controls();
        const QImage shot = w->grab().toImage();
        if (const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR"); !shots.isEmpty())
            QVERIFY(shot.save(QDir(shots).filePath(QStringLiteral("help_top_page%1.png").arg(page))));
        const QColor back = w->palette().color(QPalette::Window);
        // The band of `box` (window coordinates) above the first of `under`.
        const auto bandIsClear = [&](const QRect &box, const QList<QWidget *> &under) {
            int bottom = box.bottom() - 2;
            for (const QWidget *u : under)
                if (u->isVisibleTo(w))
                    bottom = std::min(bottom, u->mapTo(w, QPoint(0, 0)).y() - 1);
            QVERIFY2(bottom - box.top() >= 8, "no band to look at");
            for (int y = box.top() + 2; y <= bottom; ++y)
                for (int x = box.left() + 2; x <= box.right() - 2; ++x)
                    if (shot.pixelColor(x, y) != back)
                        QFAIL(qPrintable(QStringLiteral("(%1, %2) is %3, not the window's %4")
                                             .arg(x)
                                             .arg(y)
                                             .arg(shot.pixelColor(x, y).name(), back.name())));
        };
        QFrame *p = c.frame10[size_t(page)];
        QList<QWidget *> children;
        for (QWidget *child : p->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            children.append(child);
        bandIsClear(QRect(p->mapTo(w, QPoint(0, 0)), p->size()), children);
    }

    // Each page meets the tabs above it: its frame starts right under
    // them, with no band of the window between (the strip is a tab bar
    // alone, without the designed tab control's body), and its pictures and
    // texts stay where the design puts them in the window.
    void pagesMeetTheTabs_data()
    {
        QTest::addColumn<int>("page");
        for (int k = 1; k <= 7; ++k)
            QTest::addRow("page %d", k) << k;
    }
    void pagesMeetTheTabs()
    {
        QFETCH(int, page);
        Form6 *w = open();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        clickPage(w, page);
        const Form6Controls &c = w->controls();
        QTabBar *strip = c.TabStrip2;
        QFrame *p = c.frame10[size_t(page)];
        const int tabsBottom = strip->mapTo(w, strip->tabRect(page - 1).bottomLeft()).y();
        const int pageTop = p->mapTo(w, QPoint(0, 0)).y();
        QVERIFY2(pageTop > tabsBottom && pageTop - tabsBottom <= 2,
                 qPrintable(QStringLiteral("the tabs end at %1, the page starts at %2").arg(tabsBottom).arg(pageTop)));
        // The page's frame line is drawn there, across the page, in the picture.
        const QImage shot = w->grab().toImage();
        const QColor back = w->palette().color(QPalette::Window);
        int drawn = 0;
        for (int x = p->mapTo(w, QPoint(0, 0)).x() + 2; x < p->mapTo(w, QPoint(p->width() - 2, 0)).x(); ++x)
            drawn += shot.pixelColor(x, pageTop) != back;
        QVERIFY2(drawn >= p->width() * 9 / 10, qPrintable(QString::number(drawn)));
        QCOMPARE(p->mapTo(w, QPoint(0, p->height())).y(), designedPageCorner().y() + talvo::twipsToPixels(6495));
        if (page != 2)
            return;
        QCOMPARE(c.Picture11->mapTo(w, QPoint(0, 0)),
                 designedPageCorner() + QPoint(talvo::twipsToPixels(480), talvo::twipsToPixels(240)));
        // The sub-page's text box meets its tabs too: the first row under
        // them that is not the page's ground is the box's line, right there.
        QTabBar *sub = c.TabStrip3;
        const int subBottom = sub->mapTo(w, sub->tabRect(0).bottomLeft()).y();
        const QPoint boxLeft = c.Frame1->mapTo(w, QPoint(0, 0));
        const QColor ground = shot.pixelColor(boxLeft.x() - 4, subBottom + 1);
        int row = subBottom + 1;
        for (; row < boxLeft.y() + c.Frame1->height(); ++row) {
            int differs = 0;
            for (int x = boxLeft.x() + 8; x < boxLeft.x() + c.Frame1->width() - 8; ++x)
                differs += shot.pixelColor(x, row) != ground;
            if (differs >= (c.Frame1->width() - 16) * 9 / 10)
                break;
        }
        QVERIFY2(row - subBottom <= 2,
                 qPrintable(QStringLiteral("the sub-tabs end at %1, the box's line is at %2").arg(subBottom).arg(row)));
    }

    void helpTextsStandApart()
    {
        Form6 *w = open();
        for (int page : {1, 3, 4, 5, 6, 7}) {
            clickPage(w, page);
            const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR");
            if (!shots.isEmpty())
                w->grab().save(QDir(shots).filePath(QStringLiteral("help_page%1.png").arg(page)));
            const QList<QLabel *> labels =
                w->controls().frame10[size_t(page)]->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
            for (const QLabel *a : labels)
                for (const QLabel *b : labels) {
                    if (a == b || b->y() <= a->y())
                        continue;
                    if (a->geometry().right() < b->x() || b->geometry().right() < a->x())
                        continue;
                    const int end = a->y() + textExtent(a).bottom();
                    QVERIFY2(end < b->y(), qPrintable(QStringLiteral("page %1: \"%2...\" runs into \"%3...\"")
                                                          .arg(page)
                                                          .arg(a->text().left(30), b->text().left(30))));
                }
        }
    }

    // Each sub-page of page 2 puts its own text in the help box, whole in it.
    void subPageTexts_data()
    {
        QTest::addColumn<int>("row");
        for (int r = 0; r < int(std::size(kSubPageTexts)); ++r)
            QTest::addRow("%d", kSubPageTexts[r].subPage) << r;
    }
    void subPageTexts()
    {
        QFETCH(int, row);
        const SubPageText &t = kSubPageTexts[row];
        Form6 *w = open();
        clickPage(w, 2);
        clickSubPage(w, t.subPage);
        QCOMPARE(w->controls().TabStrip3->tabText(t.subPage - 1), QString::fromUtf8(t.tab));
        const QLabel *l = w->controls().Label10;
        QCOMPARE(l->parentWidget(), static_cast<QWidget *>(w->controls().Frame1));
        // In the window where the design puts it: 120, 120 in the box at
        // 120, 3960 of the page.
        QCOMPARE(
            QRect(l->mapTo(w, QPoint(0, 0)), l->size()),
            twipsRect(120, 120, 9495, 2055).translated(designedPageCorner() + twipsRect(120, 3960, 0, 0).topLeft()));
        const QString sentence = QString::fromUtf8(t.firstSentence);
        QCOMPARE(l->text().left(sentence.size()), sentence);
        QCOMPARE(l->font().pointSizeF(), 8.25);
        const QString fault = fitFault(l);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The window's caption, its seven tabs at their designed place and size,
    // their captions, and the exit button.
    void captionsAndTabs()
    {
        Form6 *w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Ayuda de Simulación de Control Difuso de un Invernadero"));
        const QStringList tabs = {QStringLiteral("GENERAL"),
                                  QStringLiteral("VARIABLES DEL CONTROLADOR"),
                                  QStringLiteral("ENTRADAS"),
                                  QStringLiteral("GRADO DE ACTIVACIÓN"),
                                  QStringLiteral("IMPLICACIÓN DIFUSA"),
                                  QStringLiteral("AGREGACIÓN/CONCRESIÓN"),
                                  QStringLiteral("SALIDAS")};
        QTabBar *strip = w->controls().TabStrip2;
        QCOMPARE(strip->count(), tabs.size());
        for (int k = 0; k < tabs.size(); ++k)
            QCOMPARE(strip->tabText(k), tabs[k]);
        QCOMPARE(strip->geometry(), twipsRect(480, 120, 10095, 855));
        // Every tab shows its whole caption above the pages and takes a click.
        for (int k = int(tabs.size()) - 1; k >= 0; --k) {
            const QRect tab = strip->tabRect(k);
            QVERIFY2(strip->fontMetrics().horizontalAdvance(tabs[k]) < tab.width(), qPrintable(tabs[k]));
            QVERIFY(strip->mapTo(w, tab.bottomLeft()).y() < w->controls().frame10[1]->mapTo(w, QPoint()).y());
            clickPage(w, k + 1);
        }
        QCOMPARE(w->controls().Command4->text(), QStringLiteral("Salir"));
    }

    // Each slideshow page shows its first picture at once, its second after a
    // tick, its first again after the next; no other box changes.
    void slideshowAlternates_data()
    {
        QTest::addColumn<int>("page");
        for (int k = 3; k <= 7; ++k)
            QTest::addRow("page %d", k) << k;
    }
    void slideshowAlternates()
    {
        QFETCH(int, page);
        Form6 *w = open();
        clickPage(w, page);
        QVERIFY(!w->controls().frame10[size_t(page)]->isHidden());
        QVERIFY(w->controls().Timer1->isActive());
        QCOMPARE(w->presentationPhase(), std::int16_t(0));
        QCOMPARE(shownPicture(w->controls().slideBox(page)), 2 * page);
        w->Timer1_Timer();
        QCOMPARE(shownPicture(w->controls().slideBox(page)), 2 * page + 1);
        QCOMPARE(w->presentationPhase(), std::int16_t(-1));
        w->Timer1_Timer();
        QCOMPARE(shownPicture(w->controls().slideBox(page)), 2 * page);
        for (int k = 3; k <= 7; ++k)
            if (k != page)
                QCOMPARE(shownPicture(w->controls().slideBox(k)), 0);
        QCOMPARE(dialogs_->boxes().size(), 0);
    }

    // Leaving a page on its second picture and coming back starts again on
    // the first; pages 1 and 2 stop the alternation.
    void returningRestartsTheSlideshow()
    {
        Form6 *w = open();
        clickPage(w, 3);
        w->Timer1_Timer();
        QCOMPARE(shownPicture(w->controls().Picture12), 7);
        clickPage(w, 1);
        QVERIFY(!w->controls().Timer1->isActive());
        QCOMPARE(shownPicture(w->controls().Picture12), 7); // the hidden box keeps its last picture
        clickPage(w, 3);
        QCOMPARE(shownPicture(w->controls().Picture12), 6);
        QVERIFY(w->controls().Timer1->isActive());
        clickPage(w, 2);
        QVERIFY(!w->controls().Timer1->isActive());
    }

    // Page 2 shows the picture and text of the selected sub-page; its sub-tab
    // strip stands where the design puts it, between the picture and the text.
    void subPages()
    {
        Form6 *w = open();
        clickPage(w, 2);
        QTabBar *strip = w->controls().TabStrip3;
        QCOMPARE(QRect(strip->mapTo(w, QPoint(0, 0)), strip->size()),
                 twipsRect(480, 3600, 9255, 495).translated(designedPageCorner()));
        QCOMPARE(shownPicture(w->controls().Picture11), 1);
        QVERIFY(w->controls().Label10->text().startsWith(
            QStringLiteral("Las variables que pueden afectar a un controlador")));
        clickSubPage(w, 3);
        QCOMPARE(shownPicture(w->controls().Picture11), 3);
        QVERIFY(w->controls().Label10->text().startsWith(
            QStringLiteral("En este ejemplo se puede optar entre tres T-Normas")));
        QVERIFY(!w->controls().Timer1->isActive());
        clickPage(w, 4);
        clickPage(w, 2);
        QCOMPARE(shownPicture(w->controls().Picture11), 3); // the sub-page stays chosen
    }

    // "Salir" closes the window; the next opening starts on page 1.
    void leavingAndOpeningAgain()
    {
        Form6 *w = open();
        clickPage(w, 5);
        talvo::test::clickOn(w->controls().Command4);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!talvo::windows().find(talvo::window::Form6));
        w = open();
        QCOMPARE(w->controls().TabStrip2->currentIndex(), 0);
        QCOMPARE(w->controls().TabStrip3->currentIndex(), 0);
        QVERIFY(!w->controls().Timer1->isActive());
    }

    // The keys close the help as Salir does: Escape from wherever the focus
    // is, Return and Space on Salir once Tab reached it; and Salir shows it
    // has the focus.
    void keysClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("onSalir"); // Tab to Salir first
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("Escape on Salir") << int(Qt::Key_Escape) << true;
        QTest::newRow("Return on Salir") << int(Qt::Key_Return) << true;
        QTest::newRow("Space on Salir") << int(Qt::Key_Space) << true;
    }
    void keysClose()
    {
        QFETCH(int, key);
        QFETCH(bool, onSalir);
        Form6 *w = open();
        clickPage(w, 3);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QWindow *window = w->windowHandle();
        QPushButton *salir = w->controls().Command4;
        if (onSalir) {
            const QImage unfocused = salir->grab().toImage();
            for (int tabs = 0; tabs < 20 && QApplication::focusWidget() != salir; ++tabs)
                QTest::keyClick(window, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(salir));
            QVERIFY2(salir->grab().toImage() != unfocused, "Salir shows no focus");
        }
        QTest::keyClick(window, Qt::Key(key));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!talvo::windows().find(talvo::window::Form6));
    }

    // ---- A screen reader and the keys

    // Each page, reached from the first by Ctrl+Tab, as a reader walks it:
    // every control named and read in its order on screen, inside the
    // window, and Tab round them in that order; each text of the page read
    // as it shows; its picture heard as an image named by the page, or by
    // the sub-page of page 2, chosen there by the arrows.
    void readOnEveryPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("subPage");
        QTest::addColumn<QString>("picture"); // what the picture is heard as ("" none)
        QTest::newRow("GENERAL") << 1 << 1 << "";
        QTest::newRow("VARIABLES DEL CONTROLADOR") << 2 << 1 << "GENERAL";
        QTest::newRow("VARIABLES DEL CONTROLADOR, SENSORES") << 2 << 2 << "SENSORES";
        QTest::newRow("VARIABLES DEL CONTROLADOR, MÉTODO DE CONCRESIÓN") << 2 << 5 << "MÉTODO DE CONCRESIÓN";
        QTest::newRow("ENTRADAS") << 3 << 1 << "ENTRADAS";
        QTest::newRow("GRADO DE ACTIVACIÓN") << 4 << 1 << "GRADO DE ACTIVACIÓN";
        QTest::newRow("IMPLICACIÓN DIFUSA") << 5 << 1 << "IMPLICACIÓN DIFUSA";
        QTest::newRow("AGREGACIÓN/CONCRESIÓN") << 6 << 1 << "AGREGACIÓN/CONCRESIÓN";
        QTest::newRow("SALIDAS") << 7 << 1 << "SALIDAS";
    }
    void readOnEveryPage()
    {
        QFETCH(int, page);
        QFETCH(int, subPage);
        QFETCH(QString, picture);
        Form6 *w = open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        const Form6Controls &c = w->controls();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c.TabStrip2));
        for (int k = 1; k < page; ++k)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(c.TabStrip2->currentIndex(), page - 1);
        if (subPage > 1) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c.TabStrip3));
            for (int j = 1; j < subPage; ++j)
                QTest::keyClick(c.TabStrip3, Qt::Key_Right);
            QCOMPARE(c.TabStrip3->currentIndex(), subPage - 1);
        }
        QCOMPARE(talvo::test::unnamedControls(w), QStringList());
        QCOMPARE(talvo::test::outOfReadingOrder(w), QStringList());
        QCOMPARE(talvo::test::outsideTheWindow(w), QStringList());
        const QList<QWidget *> stops = talvo::test::tabStops(w);
        QCOMPARE(stops.first(), static_cast<QWidget *>(c.TabStrip2));
        QCOMPARE(stops.last(), static_cast<QWidget *>(c.Command4));
        QCOMPARE(talvo::test::tabRound(stops), stops + QList<QWidget *>{stops.first()});

        QStringList shown, read, pictures;
        for (QLabel *l : c.frame10[size_t(page)]->findChildren<QLabel *>())
            if (l->isVisible() && !l->text().trimmed().isEmpty())
                shown.append(l->text());
        for (const auto &n : talvo::test::walkTree(w)) {
            if (n.role == QAccessible::StaticText && !n.name.trimmed().isEmpty())
                read.append(n.name);
            if (n.role == QAccessible::Graphic)
                pictures.append(n.name);
        }
        QVERIFY(!shown.isEmpty());
        shown.sort();
        read.sort();
        QCOMPARE(read, shown);
        QCOMPARE(pictures, picture.isEmpty() ? QStringList() : QStringList{picture});
    }

    // The focus shows in a frame in the focus color, however it came (here
    // given by the window, not by a key), clear of the caption it
    // surrounds: on either tab strip, on its chosen tab, and on Salir.
    void focusShownClearOfCaptions_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("pages") << 0;
        QTest::newRow("sub-pages") << 1;
        QTest::newRow("Salir") << 2;
    }
    void focusShownClearOfCaptions()
    {
        QFETCH(int, which);
        Form6 *w = open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        clickPage(w, 2);
        const Form6Controls &c = w->controls();
        QWidget *control = which == 0   ? static_cast<QWidget *>(c.TabStrip2)
                           : which == 1 ? static_cast<QWidget *>(c.TabStrip3)
                                        : static_cast<QWidget *>(c.Command4);
        // The mouse away from every control: what changes is the focus alone.
        talvo::test::moveAt(w, QPoint(1, w->height() - 2));
        (which == 2 ? static_cast<QWidget *>(c.TabStrip2) : static_cast<QWidget *>(c.Command4))->setFocus();
        const QImage unfocused = control->grab().toImage();
        control->setFocus(Qt::OtherFocusReason);
        const QImage focused = control->grab().toImage();
        auto *strip = qobject_cast<QTabBar *>(control);
        const QRect area = strip ? strip->tabRect(strip->currentIndex()).adjusted(2, 2, -2, -2) : control->rect();
        const QColor highlight = control->palette().color(QPalette::Active, QPalette::Highlight);
        QVERIFY2(talvo::test::focusFramePixels(unfocused, focused, highlight) >= area.width(), "no focus frame");
        QCOMPARE(talvo::test::frameTouchingCaption(unfocused, focused, highlight, area), 0);
    }

    // The help opened from the greenhouse window by the keys alone (Tab to
    // Ayuda, Return), and left by Escape, by Salir or by its close box: the
    // greenhouse window is the active one again, the focus on Ayuda.
    void openedAndLeftByTheKeys_data()
    {
        QTest::addColumn<int>("leave"); // 0 Escape, 1 Tab to Salir and Return, 2 the close box
        QTest::newRow("Escape") << 0;
        QTest::newRow("Salir") << 1;
        QTest::newRow("close box") << 2;
    }
    void openedAndLeftByTheKeys()
    {
        QFETCH(int, leave);
        auto *g = qobject_cast<Form4 *>(talvo::windows().show(talvo::window::Form4));
        QVERIFY(g && QTest::qWaitForWindowActive(g));
        QPushButton *ayuda = g->controls().Command3;
        for (int n = 0; n < 200 && QApplication::focusWidget() != ayuda; ++n)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ayuda));
        QTest::keyClick(ayuda, Qt::Key_Return);
        auto *help = talvo::windows().find<Form6>(talvo::window::Form6);
        QVERIFY(help && help->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(help));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(help->controls().TabStrip2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(help->controls().TabStrip2->currentIndex(), 1);

        switch (leave) {
        case 0: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
        case 1:
            for (int n = 0; n < 20 && QApplication::focusWidget() != help->controls().Command4; ++n)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(help->controls().Command4));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        default: QVERIFY(help->windowHandle()->close()); // as the title bar's X closes it
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!talvo::windows().find(talvo::window::Form6));
        QVERIFY(QTest::qWaitForWindowActive(g));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ayuda));
        QCOMPARE(dialogs_->boxes().size(), 0);
    }

    // A missing picture leaves its box empty, names the file once and stops
    // the slideshow, so that no further tick asks again.
    void missingPicture()
    {
        QVERIFY(QFile::remove(pictureFile(9)));
        dialogs_->answer(talvo::MessageAnswer::Ok);
        Form6 *w = open();
        clickPage(w, 4);
        QCOMPARE(shownPicture(w->controls().Picture13), 8);
        QVERIFY(w->controls().Timer1->isActive());
        w->Timer1_Timer();
        QCOMPARE(shownPicture(w->controls().Picture13), 0);
        QCOMPARE(dialogs_->boxes().size(), 1);
        QVERIFY(!w->controls().Timer1->isActive());
        QVERIFY2(dialogs_->last().text.contains(QStringLiteral("ayuda_invernadero_9.bmp")),
                 qPrintable(dialogs_->last().text));
        // The window goes on working.
        clickPage(w, 3);
        QCOMPARE(shownPicture(w->controls().Picture12), 6);
    }
};

QTEST_MAIN(TestForm6)
#include "test_form6.moc"
