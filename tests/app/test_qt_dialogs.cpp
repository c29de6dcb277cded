// Qt's dialogs as the program shows them, built and looked at without being
// run: a message box keeps every letter of a long text inside it.
#include "test_doubles.h"

#include "app/qt_dialogs.h"
#include "app/startup.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using talvo::MessageButtons;
using talvo::MessageIcon;

class TestQtDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { talvo::installFontSubstitutions(); }

    // The box after a registration names the user, up to 255 letters: every
    // line of it lies within the box, on the screen, a name without blanks
    // broken where needed.
    void messageBox_wholeTextInside_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("short") << QStringLiteral("ANA RUIZ");
        QTest::newRow("255 letters, no blank") << QString(255, QLatin1Char('M'));
        QTest::newRow("accented, no blank") << QString(127, QChar(0x00C1)) + QString(128, QLatin1Char('W'));
        QTest::newRow("words of 40 letters")
            << (QString(40, QLatin1Char('B')) + QLatin1Char(' ')).repeated(6) + QString(9, QLatin1Char('B'));
    }
    void messageBox_wholeTextInside()
    {
        QFETCH(QString, name);
        const QString text =
            QStringLiteral("Su registro se ha realizado con exito.\nNOMBRE: %1\nRecuerde su contraseña").arg(name);
        const auto box =
            talvo::buildMessageBox(text, QStringLiteral("Registro"), MessageButtons::Ok, MessageIcon::None);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label && label->isVisible());
        // The same letters are shown, only with room to break.
        QCOMPARE(QString(label->text()).remove(QChar(0x200B)), text);
        const QRect room = label->contentsRect();
        const QRect needed =
            QFontMetrics(label->font())
                .boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap | label->alignment(), label->text());
        QVERIFY2(needed.width() <= room.width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(needed.width()).arg(room.width())));
        QVERIFY2(needed.height() <= room.height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(needed.height()).arg(room.height())));
        QVERIFY(QRect(QPoint(0, 0), box->size()).contains(label->geometry()));
        QVERIFY(box->screen()->availableGeometry().width() >= box->frameGeometry().width());
        if (const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR"); !shots.isEmpty())
            QVERIFY(box->grab().save(
                shots + QStringLiteral("/registro_%1.png").arg(QTest::currentDataTag()).replace(' ', '_')));
    }

    // Return presses the default button: Aceptar in an ordinary question,
    // Cancelar in one whose Aceptar loses something (replacing a file).
    void messageBox_returnPressesTheDefault_data()
    {
        QTest::addColumn<MessageButtons>("buttons");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("Aceptar by default") << MessageButtons::OkCancel << "Aceptar";
        QTest::newRow("Cancelar by default") << MessageButtons::OkCancelDefaultCancel << "Cancelar";
    }
    void messageBox_returnPressesTheDefault()
    {
        QFETCH(MessageButtons, buttons);
        QFETCH(QString, pressed);
        const auto box =
            talvo::buildMessageBox(QStringLiteral("El archivo /tmp/a.pdf ya existe.\n¿Desea reemplazarlo?"),
                                   QStringLiteral("Aviso"), buttons, MessageIcon::Question);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box.get()));
        QTest::keyClick(box->windowHandle(), Qt::Key_Return); // to the focus, as a key arrives
        auto *clicked = qobject_cast<QPushButton *>(box->clickedButton());
        QVERIFY(clicked);
        QCOMPARE(clicked->text(), pressed);
    }
};

QTEST_MAIN(TestQtDialogs)
#include "test_qt_dialogs.moc"
