// The greenhouse window as a screen reader and a keyboard user meet it: each
// input is heard at the value its caption shows, in its unit, never as the
// bar's own count; each group of options by its caption, so that two options
// of one name are told apart; every page's tree names every control and
// lists it in the order it stands on screen, which Tab follows; the keys
// alone switch the pages, choose a rule and leave the window, and the focus
// shows in a frame clear of the caption.
#include "app/windows/window_names.h"
#include "greenhouse/controller/form4.h"
#include "greenhouse/controller/greenhouse_windows.h"
#include "greenhouse/outputs/outputs_stages.h"
#include "greenhouse/rule_views/rule_views_stages.h"

#include "app/basics/numeric.h"
#include "app/pictures/fonts.h"
#include "app/windows/widgets.h"
#include "app/windows/windows.h"
#include "tests/greenhouse/form4_fixture.h"
#include "tests/support/accessibility_walk.h"
#include "tests/support/real_input.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <set>

using namespace talvo::greenhouse;
using talvo::test::greenhouse::click;
using talvo::test::greenhouse::clickTab;
using talvo::test::greenhouse::openForm4;
using talvo::test::greenhouse::setInput;

namespace {

QAccessibleInterface *accessible(QWidget *w)
{
    return QAccessible::queryAccessibleInterface(w);
}

// The shown window made the active one, where the keys go.
Form4 *openActive()
{
    Form4 *w = openForm4();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w) ? w : nullptr;
}

// Tab pressed on whatever has the focus until `target` has it; false when
// a whole round of the window never reaches it.
bool tabTo(QWidget *target)
{
    for (int n = 0; n < 200 && QApplication::focusWidget() != target; ++n) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return false;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

QColor highlight(const QWidget *w)
{
    return w->palette().color(QPalette::Active, QPalette::Highlight);
}

} // namespace

class TestForm4Accessibility : public QObject {
    Q_OBJECT
private:
    std::shared_ptr<estado_invernadero> estado_;

private slots:
    void initTestCase()
    {
        talvo::installFontSubstitutions();
        // The captions' decimal point, whatever the machine's language.
        QLocale::setDefault(QLocale::c());
        talvo::windows().add(talvo::window::Form1, [] { return new QWidget; });
    }
    void init()
    {
        // The window as the program makes it: every later step plugged in.
        estado_ = std::make_shared<estado_invernadero>();
        GreenhouseStages stages;
        addRuleViewStages(stages);
        addOutputStages(stages);
        registerGreenhouseWindows(stages, estado_);
        talvo::RandomSource::instance().seed(11);
    }
    void cleanup() { talvo::windows().unloadAll(); }

    // Each input's bar is heard at the value its caption shows, with the
    // unit its input's caption names; a step by the keys and a value set by
    // the reader land where the caption says.
    void inputsHeardAsShown_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("heard");
        QTest::newRow("radiation") << 0 << 217.1 << "217.1"
                                   << "217.1 W/m2";
        QTest::newRow("temperature") << 1 << 21.64 << "21.64"
                                     << "21.64 ºC";
        QTest::newRow("humidity") << 2 << 83.42 << "83.42"
                                  << "83.42 %";
        QTest::newRow("wind speed") << 3 << 12.5 << "12.5"
                                    << "12.5 Km/h";
        QTest::newRow("wind direction") << 4 << 270.0 << "270"
                                        << "270º";
    }
    void inputsHeardAsShown()
    {
        QFETCH(int, input);
        QFETCH(double, value);
        QFETCH(QString, shown);
        QFETCH(QString, heard);
        Form4 *w = openActive();
        QVERIFY(w);
        const Form4Controls &c = w->controls();
        QScrollBar *bar = c.SCROL_ENTRADA[size_t(input)];
        QLabel *caption = c.valor[size_t(input)];
        setInput(w, input, value);
        QCOMPARE(caption->text(), shown);

        QAccessibleInterface *b = accessible(bar);
        QCOMPARE(b->role(), QAccessible::Slider);
        QCOMPARE(b->text(QAccessible::Name), talvo::spokenName(c.Entrada[size_t(input)]->text()));
        QCOMPARE(b->text(QAccessible::Value), heard);
        QVERIFY2(!b->text(QAccessible::Value).contains(QString::number(bar->value())),
                 "the reader hears the bar's own count");
        QAccessibleValueInterface *v = b->valueInterface();
        QVERIFY(v);
        QCOMPARE(v->currentValue().toDouble(), value);
        const int scale = w->estado().escala_entrada[size_t(input)];
        QCOMPARE(v->minimumValue().toDouble(), double(bar->minimum()) / scale);
        QCOMPARE(v->maximumValue().toDouble(), double(bar->maximum()) / scale);
        QCOMPARE(v->minimumStepSize().toDouble(), 1.0 / scale);
        // Labelled by its input's caption; the caption that shows the value
        // keeps its text, and says what it is after it.
        const auto labels = b->relations(QAccessible::Label);
        QVERIFY(!labels.isEmpty());
        QCOMPARE(labels.first().first->object(), static_cast<QObject *>(c.Entrada[size_t(input)]));
        QCOMPARE(accessible(caption)->text(QAccessible::Name), shown);
        QVERIFY(accessible(caption)->text(QAccessible::Description).contains(c.Entrada[size_t(input)]->text()));

        // One step up by the keys, on the focused bar.
        QVERIFY(tabTo(bar));
        QTest::keyClick(bar, Qt::Key_Right);
        QVERIFY(caption->text() != shown);
        QCOMPARE(b->text(QAccessible::Value).left(caption->text().size()), caption->text());
        QCOMPARE(v->currentValue().toDouble(), value + 1.0 / scale);
        // The value a reader sets, in the unit heard.
        v->setCurrentValue(value);
        QCOMPARE(caption->text(), shown);
        QCOMPARE(b->text(QAccessible::Value), heard);
    }

    // Each group of options is named by its caption; each option by its own
    // caption, labelled by its group's and telling it, so that the two
    // "Mínimo" and the two "Producto Algebráico" are told apart.
    void optionGroupsNamedByTheirCaptions_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("AND operator") << 0 << "Operador And usado para cálculo del grado de activación de cada regla"
                                      << QStringList{"Producto Algebráico", "Mínimo", "Producto de Einstein"};
        QTest::newRow("implication") << 1 << "Función de implicación" << QStringList{"Mínimo", "Producto Algebráico"};
        QTest::newRow("crisp value") << 2 << "Método de concresión"
                                     << QStringList{"Punto de Máximo Criterio (Grupo A)",
                                                    "Punto de Máximo Criterio Ponderado por la Altura (Grupo B)"};
    }
    void optionGroupsNamedByTheirCaptions()
    {
        QFETCH(int, group);
        QFETCH(QString, caption);
        QFETCH(QStringList, options);
        Form4 *w = openActive();
        QVERIFY(w);
        const Form4Controls &c = w->controls();
        QGroupBox *box = group == 0 ? c.Frame1[0] : group == 1 ? c.Frame8 : c.Frame3;
        QAccessibleInterface *g = accessible(box);
        QCOMPARE(g->role(), QAccessible::Grouping);
        QCOMPARE(g->text(QAccessible::Name), caption);
        QStringList named;
        for (int i = 0; i < g->childCount(); ++i) {
            QAccessibleInterface *o = g->child(i);
            QCOMPARE(o->role(), QAccessible::RadioButton);
            named.append(o->text(QAccessible::Name));
            QCOMPARE(o->text(QAccessible::Description), caption);
            const auto labels = o->relations(QAccessible::Label);
            QVERIFY(!labels.isEmpty());
            QCOMPARE(labels.first().first->text(QAccessible::Name), caption);
        }
        QCOMPARE(named, options);
        // And the group tells the options it labels.
        QStringList labelled;
        for (const auto &r : g->relations(QAccessible::Labelled))
            labelled.append(r.first->text(QAccessible::Name));
        QCOMPARE(labelled, options);

        // No two options of the control panel are said alike.
        std::set<std::pair<QString, QString>> said;
        int count = 0;
        for (const auto &n : talvo::test::walkTree(c.Frame4))
            if (n.role == QAccessible::RadioButton) {
                said.insert({n.name, n.description});
                ++count;
            }
        QCOMPARE(int(said.size()), count);
    }

    // Every page of the window as a reader walks it: every control named,
    // every group by its caption, nothing outside the window, every
    // container's children in the order they stand on screen; and Tab takes
    // the focus through the controls in that same order, round to the first.
    void everyPageInScreenOrder_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("graph");
        QTest::newRow("ENTRADAS, numbers") << 1 << false;
        QTest::newRow("ENTRADAS, graph") << 1 << true;
        QTest::newRow("GRADO DE ACTIVACIÓN") << 2 << false;
        QTest::newRow("IMPLICACIÓN DIFUSA") << 3 << false;
        QTest::newRow("AGREGACIÓN/CONCRESIÓN") << 4 << false;
        QTest::newRow("SALIDAS") << 5 << false;
    }
    void everyPageInScreenOrder()
    {
        QFETCH(int, tab);
        QFETCH(bool, graph);
        Form4 *w = openActive();
        QVERIFY(w);
        clickTab(w, tab);
        if (graph)
            QVERIFY(click(w->controls().Command2[0]));
        if (const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR"); !shots.isEmpty())
            QVERIFY(w->grab().save(shots + QStringLiteral("/pagina_%1%2.png").arg(tab).arg(graph ? "g" : "")));
        QCOMPARE(talvo::test::unnamedControls(w), QStringList());
        QCOMPARE(talvo::test::outsideTheWindow(w), QStringList());
        QCOMPARE(talvo::test::outOfReadingOrder(w), QStringList());
        // Every value the page shows is heard as shown: each bar's is the
        // text of the caption it sets.
        for (const auto &n : talvo::test::walkTree(w)) {
            if (n.role != QAccessible::Slider)
                continue;
            const auto set = n.iface->relations(QAccessible::Controlled);
            QVERIFY(!set.isEmpty());
            QVERIFY2(n.value.startsWith(set.first().first->text(QAccessible::Name) + QLatin1Char(' '))
                         || n.value.startsWith(set.first().first->text(QAccessible::Name) + QStringLiteral("º")),
                     qPrintable(n.value));
        }
        const QList<QWidget *> stops = talvo::test::tabStops(w);
        QVERIFY(stops.size() > 10);
        QCOMPARE(talvo::test::tabRound(stops), stops + QList<QWidget *>{stops.first()});
    }

    // Each rule list is read, and tabbed through, whole and in its order:
    // not line by line with the degrees and the panel right of it.
    void ruleListsReadWhole_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("GRADO DE ACTIVACIÓN") << 2;
        QTest::newRow("IMPLICACIÓN DIFUSA") << 3;
    }
    void ruleListsReadWhole()
    {
        QFETCH(int, tab);
        Form4 *w = openActive();
        QVERIFY(w);
        clickTab(w, tab);
        const auto &list = tab == 2 ? w->controls().label_regla : w->controls().label_regla_implic;
        const QList<QObject *> rules(list.begin(), list.end());
        QList<QObject *> read;
        for (const auto &n : talvo::test::walkTree(w))
            read.append(n.iface->object());
        const qsizetype first = read.indexOf(rules.first());
        QVERIFY(first >= 0);
        QCOMPARE(read.mid(first, rules.size()), rules);
        QList<QObject *> tabbed;
        for (QWidget *s : talvo::test::tabStops(w))
            tabbed.append(s);
        const qsizetype firstStop = tabbed.indexOf(rules.first());
        QVERIFY(firstStop >= 0);
        QCOMPARE(tabbed.mid(firstStop, rules.size()), rules);
    }

    // What a picture paints in words (the ticks and names of a graph, the
    // outputs on the greenhouse) a reader hears too: the picture, named by
    // its page, holds each text it shows, in reading order, and no other.
    void picturesTextsHeard_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("input graph") << 1;
        QTest::newRow("implication plot") << 3;
        QTest::newRow("aggregation plot") << 4;
        QTest::newRow("greenhouse") << 5;
    }
    void picturesTextsHeard()
    {
        QFETCH(int, tab);
        Form4 *w = openActive();
        QVERIFY(w);
        const Form4Controls &c = w->controls();
        clickTab(w, tab);
        if (tab == 1)
            QVERIFY(click(c.Command2[0]));
        PictureBox *picture = nullptr;
        for (PictureBox *p : {c.Picture2, c.Picture3, c.Picture4, c.Picture5, c.Picture6, c.Picture7, c.Picture8,
                              c.Picture9[0], c.Picture10})
            if (p->isVisible())
                picture = p;
        QVERIFY(picture);
        std::vector<QRect> places;
        QStringList painted;
        for (const LabelItem *l : picture->labels())
            if (l->visible() && !l->caption().trimmed().isEmpty()) {
                places.push_back(l->pixelRect());
                painted.append(l->caption());
            }
        QVERIFY(!painted.isEmpty());
        QAccessibleInterface *a = accessible(picture);
        QCOMPARE(a->text(QAccessible::Name), c.TabStrip1->tabText(tab - 1));
        QStringList heard;
        QList<QRect> where;
        for (int i = 0; i < a->childCount(); ++i) {
            QAccessibleInterface *t = a->child(i);
            if (t->object())
                continue; // a widget over the picture
            QCOMPARE(t->role(), QAccessible::StaticText);
            heard.append(t->text(QAccessible::Name));
            where.append(t->rect().translated(-picture->mapToGlobal(QPoint(0, 0))));
        }
        QStringList sortedPainted = painted, sortedHeard = heard;
        sortedPainted.sort();
        sortedHeard.sort();
        QCOMPARE(sortedHeard, sortedPainted);
        for (qsizetype i = 0; i < where.size(); ++i) {
            QVERIFY(QList<QRect>(places.begin(), places.end()).contains(where[i]));
            for (qsizetype j = i + 1; j < where.size(); ++j)
                QVERIFY2(!talvo::test::readBefore(where[j], where[i]), qPrintable(heard[j] + " before " + heard[i]));
        }
    }

    // Ctrl+Tab goes on to the next page and Ctrl+Shift+Tab back, round from
    // either end, from wherever the focus is.
    void controlTabSwitchesPages()
    {
        Form4 *w = openActive();
        QVERIFY(w);
        w->controls().SCROL_ENTRADA[1]->setFocus(Qt::TabFocusReason);
        for (int expected : {2, 3, 4, 5, 1}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(w->selectedTab(), expected);
            for (int k = 1; k <= 5; ++k)
                QCOMPARE(w->controls().BASE[size_t(k)]->isHidden(), k != expected);
        }
        for (int expected : {5, 4}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(w->selectedTab(), expected);
            QVERIFY(!w->controls().BASE[size_t(expected)]->isHidden());
        }
    }

    // A rule of either rule list is chosen by the keys alone: Tab reaches
    // it, Space or Return presses it as a click does; a reader meets it as a
    // button and presses it so too.
    void rulesChosenByTheKeys_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("key");
        QTest::newRow("degrees, Space") << 2 << 5 << int(Qt::Key_Space);
        QTest::newRow("degrees, Return") << 2 << 12 << int(Qt::Key_Return);
        QTest::newRow("implication, Space") << 3 << 7 << int(Qt::Key_Space);
        QTest::newRow("implication, Return") << 3 << 14 << int(Qt::Key_Return);
    }
    void rulesChosenByTheKeys()
    {
        QFETCH(int, tab);
        QFETCH(int, rule);
        QFETCH(int, key);
        Form4 *w = openActive();
        QVERIFY(w);
        const Form4Controls &c = w->controls();
        c.TabStrip1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c.TabStrip1, Qt::Key_Right);
        if (tab == 3)
            QTest::keyClick(c.TabStrip1, Qt::Key_Right);
        QCOMPARE(w->selectedTab(), tab);
        auto &list = tab == 2 ? c.label_regla : c.label_regla_implic;
        QVERIFY(tabTo(list[size_t(rule)]));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        const auto chosen = [&](int r) {
            if (tab == 3)
                return w->estado().regla_seleccionada == r;
            for (int i = 0; i < 15; ++i)
                if (c.BASE_REGLA[size_t(i)]->isHidden() == (i == r))
                    return false;
            return true;
        };
        QVERIFY(chosen(rule));

        QAccessibleInterface *other = accessible(list[size_t((rule + 3) % 15)]);
        QCOMPARE(other->role(), QAccessible::Button);
        QCOMPARE(other->text(QAccessible::Name), list[size_t((rule + 3) % 15)]->text());
        QVERIFY(other->actionInterface());
        other->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(chosen((rule + 3) % 15));
    }

    // The focus shows in a frame in the focus color, whether Tab or the
    // window gave it, clear of the caption it surrounds.
    void focusFramesClearOfCaptions_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("tab strip") << 0;
        QTest::newRow("rule of the degrees page") << 1;
        QTest::newRow("rule of the implication page") << 2;
        QTest::newRow("input bar") << 3;
        QTest::newRow("option") << 4;
        QTest::newRow("option of the graph") << 5;
    }
    void focusFramesClearOfCaptions()
    {
        QFETCH(int, which);
        Form4 *w = openActive();
        QVERIFY(w);
        const Form4Controls &c = w->controls();
        if (which == 1 || which == 2)
            clickTab(w, which + 1);
        if (which == 5)
            QVERIFY(click(c.Command2[0]));
        QWidget *control = which == 0   ? static_cast<QWidget *>(c.TabStrip1)
                           : which == 1 ? static_cast<QWidget *>(c.label_regla[10])
                           : which == 2 ? static_cast<QWidget *>(c.label_regla_implic[3])
                           : which == 3 ? static_cast<QWidget *>(c.SCROL_ENTRADA[2])
                           : which == 4 ? static_cast<QWidget *>(c.Implicacion[0])
                                        : static_cast<QWidget *>(c.Option1[0]);
        // The mouse away from every control: what changes is the focus alone.
        talvo::test::moveAt(w, QPoint(1, w->height() - 2));
        c.Command5->setFocus();
        const QImage unfocused = control->grab().toImage();
        QVERIFY(tabTo(control));
        const QImage focused = control->grab().toImage();
        if (const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR"); !shots.isEmpty())
            QVERIFY(focused.scaled(focused.size() * 6).save(shots + QStringLiteral("/foco_%1.png").arg(which)));
        // The caption inside the control's edge (of a tab strip, the
        // focused tab's).
        const QRect area =
            which == 0 ? c.TabStrip1->tabRect(c.TabStrip1->currentIndex()).adjusted(2, 2, -2, -2) : control->rect();
        QVERIFY2(talvo::test::focusFramePixels(unfocused, focused, highlight(control)) >= area.width(),
                 "no focus frame");
        QCOMPARE(talvo::test::frameTouchingCaption(unfocused, focused, highlight(control), area), 0);
        control->clearFocus();
        QCOMPARE(control->grab().toImage(), unfocused);
    }

    // Escape leaves the window as its own "Salir de la Aplicación" does,
    // from whatever control has the focus: the main window shows again.
    void escapeLeaves_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("from an input bar") << 1;
        QTest::newRow("from a rule") << 2;
    }
    void escapeLeaves()
    {
        QFETCH(int, tab);
        QWidget *main = talvo::windows().load(talvo::window::Form1);
        main->hide();
        Form4 *w = openActive();
        QVERIFY(w);
        clickTab(w, tab);
        QWidget *from = tab == 1 ? static_cast<QWidget *>(w->controls().SCROL_ENTRADA[0])
                                 : static_cast<QWidget *>(w->controls().label_regla[4]);
        QVERIFY(tabTo(from));
        QTest::keyClick(from, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!talvo::windows().find(talvo::window::Form4));
        QVERIFY(main->isVisible());
    }
};

QTEST_MAIN(TestForm4Accessibility)
#include "test_form4_accessibility.moc"
