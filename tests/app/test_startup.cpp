// The program's start-up set-up as a Spanish-speaking user meets it: the
// toolkit's standard dialogs (the reader's open-file dialog, the print
// dialog) must not greet him in English.
#include "app/windows/startup.h"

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
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
