// The program's start-up set-up as a Spanish-speaking user meets it: the
// toolkit's standard dialogs (the reader's open-file dialog, the print
// dialog) must not greet him in English.
#include "app/windows/startup.h"

#include "app/storage/deletion.h"
#include "tests/support/test_doubles.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(talvo::installSpanishTranslations());
        QVERIFY(talvo::installSpanishTranslations()); // a second call changes nothing
    }

    void standardButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("spanish");
        QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("Cancelar");
        QTest::newRow("open") << int(QDialogButtonBox::Open) << QStringLiteral("Abrir");
        QTest::newRow("save") << int(QDialogButtonBox::Save) << QStringLiteral("Guardar");
    }

    void standardButtons()
    {
        QFETCH(int, button);
        QFETCH(QString, spanish);
        QDialogButtonBox box{QDialogButtonBox::StandardButtons(button)};
        const QString text = box.button(QDialogButtonBox::StandardButton(button))->text();
        // The mnemonic's "&" comes and goes with the platform's style.
        QCOMPARE(QString(text).remove(QLatin1Char('&')), spanish);
    }

    void fileDialogLabels()
    {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QStringList texts;
        for (QLabel *l : dialog.findChildren<QLabel *>())
            texts << l->text();
        const QString all = texts.join(QLatin1Char('|'));
        QVERIFY2(!texts.contains(QStringLiteral("Look in:")), qPrintable(all));
        QVERIFY2(!texts.contains(QStringLiteral("File &name:")), qPrintable(all));
        QVERIFY2(texts.contains(QStringLiteral("Ver en:")), qPrintable(all));
        QVERIFY2(texts.contains(QStringLiteral("&Nombre de fichero:")), qPrintable(all));
        QVERIFY2(texts.contains(QStringLiteral("Ficheros de tipo:")), qPrintable(all));
    }

    // A copy kept for good while a change held the folder's lock is told in
    // a box once that change is over, not while the lock keeps the other
    // seats out.
    void keptCopyToldOnceTheChangeIsOver()
    {
        const auto dialogs = talvo::test::ScriptedDialogs::install();
        talvo::showKeptCopyNotices();
        const talvo::KeptCopyNotice notice = talvo::keptCopyNotice();
        QVERIFY(notice);
        dialogs->answer(talvo::MessageAnswer::Ok);
        notice(QStringLiteral("se conserva aparte, en «usuarios/.talvo.kept/abc/NIETO NORA.dat»"));
        QVERIFY(dialogs->boxes().isEmpty()); // not during the change
        QCoreApplication::processEvents();
        QCOMPARE(dialogs->boxes().size(), 1);
        QCOMPARE(dialogs->last().title, QStringLiteral("Información"));
        QCOMPARE(dialogs->last().icon, talvo::MessageIcon::Information);
        QVERIFY(dialogs->last().text.contains(QStringLiteral("usuarios/.talvo.kept/abc/NIETO NORA.dat")));
        talvo::setKeptCopyNotice({});
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
