// Qt's dialogs as the program shows them, built and looked at without being
// run: a message box keeps every letter of a long text inside it, and the
// file dialog writes its dates in Spanish.
#include "test_doubles.h"

#include "app/print_dialog.h"
#include "app/qt_dialogs.h"
#include "app/startup.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTreeView>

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

    // The modification date of each entry in Spanish (day before month),
    // whatever the system's language.
    void fileDialog_datesInSpanish()
    {
        talvo::test::TempWorkDir dir;
        dir.write(QStringLiteral("lector.exe"), "#!/bin/sh\n");
        QFile file(dir.file(QStringLiteral("lector.exe")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime(QDate(2025, 3, 24), QTime(17, 5)), QFileDevice::FileModificationTime));
        file.close();
        QFileDialog d(nullptr, QStringLiteral("Abrir"));
        d.setFileMode(QFileDialog::ExistingFile);
        d.setDirectory(dir.path());
        talvo::hazEspanol(d);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto *view = d.findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(view);
        QAbstractItemModel *model = view->model();
        auto dateOf = [&](const QString &name) {
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < model->rowCount(root); ++r)
                if (model->index(r, 0, root).data().toString() == name)
                    return model->index(r, 3, root).data().toString();
            return QString();
        };
        QTRY_COMPARE(dateOf(QStringLiteral("lector.exe")), QStringLiteral("24/3/25 17:05"));
    }
};

QTEST_MAIN(TestQtDialogs)
#include "test_qt_dialogs.moc"
