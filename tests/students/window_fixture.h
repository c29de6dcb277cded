// What every window test of this folder sets up: a working folder with a
// users folder, the fake main window as "Form1", scripted dialogs, fonts.
#pragma once

#include "fake_main_window.h"
#include "student_fixtures.h"

#include "students/form8.h"

#include "app/pictures/fonts.h"
#include "app/windows/widgets.h"
#include "app/windows/windows.h"

#include "tests/support/real_input.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPair>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace talvo::test::students {

// What the user does with the mouse and the keyboard: each event goes to the
// widget really at that point of the shown window, which must be the one
// meant (shown, and covered by nothing).
inline void userClick(QWidget *w)
{
    QVERIFY2(w->isVisible(), qPrintable(w->objectName() + QStringLiteral(" is not in sight")));
    QVERIFY2(talvo::test::reaches(w), "another widget covers the one to click");
    talvo::test::clickOn(w);
}

// The answer standing where the draw put option `option` (0 the right
// answer, 1 and 2 the wrong ones) of the question the test window shows.
inline talvo::WrapOption *answerOf(talvo::students::Form8 *f, int option)
{
    const auto &places = f->cuestionario[std::size_t(f->pregunta_actual - 1)].places;
    return f->Option1[std::size_t(std::find(places.begin(), places.end(), option) - places.begin())];
}

// Types `text` over what the box held. A text with a control character,
// which no key types into a one-line box, is pasted instead.
inline void userType(QLineEdit *box, const QString &text)
{
    QVERIFY2(box->isVisible(), "the box is not in sight");
    QVERIFY2(talvo::test::reaches(box), "another widget covers the box");
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
        talvo::test::clickOn(box);
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box->window()->focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box->window()->focusWidget(), Qt::Key_V, Qt::ControlModifier);
    } else {
        talvo::test::typeInto(box, text);
    }
    QCOMPARE(box->text(), text);
}

// Clicks the entry `text` of a list.
inline void userChooseRow(QListWidget *list, const QString &text)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    QVERIFY2(list->isVisible(), "the list is not in sight");
    QWidget *got = talvo::test::clickIndex(list, list->indexFromItem(items.first()));
    QVERIFY2(got && list->isAncestorOf(got), "another widget covers the entry");
    QCOMPARE(list->currentItem(), items.first());
}

// Chooses the entry `text` of a drop-down list through its popup.
inline void userChooseEntry(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text, Qt::MatchExactly);
    QVERIFY2(i >= 0, qPrintable(text));
    QVERIFY2(talvo::test::chooseInCombo(combo, i), qPrintable(text));
}

// The color a control writes its caption in.
inline QColor foreOf(const QWidget *w)
{
    return w->palette().color(QPalette::WindowText);
}

struct WindowFixture {
    talvo::test::TempWorkDir dir;
    std::shared_ptr<talvo::test::ScriptedDialogs> dialogs = talvo::test::ScriptedDialogs::install();
    FakeMainWindow *main = nullptr;

    WindowFixture()
    {
        talvo::installFontSubstitutions();
        QDir().mkpath(dir.file(QStringLiteral("usuarios")));
        QDir().mkpath(dir.file(QStringLiteral("Herramientas/test")));
        main = FakeMainWindow::install();
    }
    ~WindowFixture()
    {
        talvo::windows().unloadAll();
        flush();
    }
    // Lets windows closed by their own handlers go.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Looks at the picture of the shown window `w` while it shows `page`:
    // its size, its own back color at its bottom left corner, every caption
    // on the page whole within its label and drawn in its color, and no
    // control over another (neighbours may share a pixel row; `mayOverlap`
    // names pairs the design lays on each other). Saves the picture where
    // TALVO_SHOT_DIR says, to look at by eye.
    static void shot(QWidget *w, const QString &name, QWidget *page, const QColor &back,
                     const QList<QPair<QWidget *, QWidget *>> &mayOverlap = {})
    {
        QVERIFY(w->isVisible() && page->isVisible());
        const QImage picture = w->grab().toImage();
        const QString folder = qEnvironmentVariable("TALVO_SHOT_DIR");
        if (!folder.isEmpty())
            QVERIFY(picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
        QCOMPARE(picture.size(), w->size() * picture.devicePixelRatio());
        QCOMPARE(picture.pixelColor(2, picture.height() - 3), back);
        const auto distance = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            if (label->wordWrap())
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->text()));
            else
                QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(label->text()));
            // Pixels much nearer the caption's color than the ground it lies
            // on, a few for every letter.
            const QColor ink = label->palette().color(QPalette::WindowText);
            const QRect r(label->mapTo(w, QPoint(0, 0)), label->size());
            const QColor ground = picture.pixelColor(r.topLeft());
            int inked = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    inked += 3 * distance(picture.pixelColor(x, y), ink) < distance(picture.pixelColor(x, y), ground);
            const qsizetype letters = label->text().size() - label->text().count(QLatin1Char(' '));
            QVERIFY2(inked >= 3 * letters, qPrintable(label->text()));
        }
        QList<QWidget *> containers{page};
        containers += page->findChildren<QWidget *>();
        for (QWidget *c : containers) {
            if (!c->isVisible() || qobject_cast<QAbstractScrollArea *>(c) || qobject_cast<QComboBox *>(c))
                continue;
            QList<QWidget *> shown;
            for (QObject *o : c->children()) {
                auto *child = qobject_cast<QWidget *>(o);
                if (child && child->isVisible() && !child->isWindow())
                    shown.append(child);
            }
            for (int i = 0; i < shown.size(); ++i)
                for (int j = i + 1; j < shown.size(); ++j) {
                    const QRect both = shown[i]->geometry().intersected(shown[j]->geometry());
                    if (both.isEmpty() || both.width() <= 1 || both.height() <= 1
                        || mayOverlap.contains({shown[i], shown[j]}) || mayOverlap.contains({shown[j], shown[i]}))
                        continue;
                    const auto what = [](QWidget *x) {
                        const auto *l = qobject_cast<QLabel *>(x);
                        const auto *b = qobject_cast<QAbstractButton *>(x);
                        return QString::fromLatin1(x->metaObject()->className()) + QLatin1Char(' ')
                               + (l   ? l->text()
                                  : b ? b->text()
                                      : x->objectName());
                    };
                    QFAIL(qPrintable(what(shown[i]) + QStringLiteral(" lies over ") + what(shown[j])));
                }
        }
    }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace talvo::test::students
