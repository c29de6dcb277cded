// The program's start-up set-up as a Spanish-speaking user meets it: the
// toolkit's standard dialogs (the reader's open-file dialog, the print
// dialog) must not greet him in English.
#include "app/startup.h"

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
        QTest::addColumn<QString>("english");
        QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("&Cancel");
        QTest::newRow("open") << int(QDialogButtonBox::Open) << QStringLiteral("&Open");
        QTest::newRow("save") << int(QDialogButtonBox::Save) << QStringLiteral("&Save");
    }

    void standardButtons()
    {
        QFETCH(int, button);
        QFETCH(QString, english);
        QDialogButtonBox box{QDialogButtonBox::StandardButtons(button)};
        const QString text = box.button(QDialogButtonBox::StandardButton(button))->text();
        QVERIFY2(!text.isEmpty() && text != english && text != QString(english).remove(QLatin1Char('&')),
                 qPrintable(text));
    }

    void fileDialogLabels()
    {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QStringList texts;
        for (QLabel *l : dialog.findChildren<QLabel *>())
            texts << l->text();
        QVERIFY2(!texts.contains(QStringLiteral("Look in:")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(!texts.contains(QStringLiteral("File &name:")), qPrintable(texts.join(QLatin1Char('|'))));
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
