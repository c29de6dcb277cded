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
#include <QTextLayout>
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

    // A message naming a long path wraps it after its slashes, keeping each
    // name whole on its line, and every line lies inside the box. Only a
    // name too long for a line of its own is broken inside.
    void messageBox_pathsBreakAtSlashes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("namesWhole");
        QTest::newRow("slashes") << QStringLiteral("/home/profesora/Documentos/asignaturas_del_departamento/"
                                                   "control_difuso_de_invernaderos/materiales_del_curso_2009/"
                                                   "talvo_apuntes_completos_del_curso.pdf")
                                 << true;
        QTest::newRow("backslashes") << QStringLiteral("C:\\Archivos de programa\\TALVO_instalacion_del_aula_3\\"
                                                       "copias_de_seguridad_semanales\\usuarios\\registro.dat")
                                     << true;
        QTest::newRow("a name longer than a line")
            << QStringLiteral("/home/ana/") + QString(90, QLatin1Char('M')) + QStringLiteral("/notas.dat") << false;
    }
    void messageBox_pathsBreakAtSlashes()
    {
        QFETCH(QString, path);
        QFETCH(bool, namesWhole);
        const QString text = QStringLiteral("No se pudo escribir el archivo %1\nEl archivo conserva su contenido "
                                            "anterior.")
                                 .arg(path);
        const auto box =
            talvo::buildMessageBox(text, QStringLiteral("Error"), MessageButtons::Ok, MessageIcon::Critical);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label && label->isVisible() && label->wordWrap());
        const QString shown = label->text();
        QCOMPARE(QString(shown).remove(QChar(0x200B)), text);
        if (const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR"); !shots.isEmpty())
            QVERIFY(box->grab().save(shots
                                     + QStringLiteral("/ruta_%1.png").arg(QTest::currentDataTag()).replace(' ', '_')));

        // The lines as the label lays them out: its font, its width, wrapped
        // at the opportunities its text gives.
        const int room = label->contentsRect().width();
        QTextLayout layout(shown, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QList<QTextLine> lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room);
            lines.append(line);
        }
        layout.endLayout();
        const qsizetype pathStart = shown.indexOf(QLatin1Char(path.at(0).toLatin1()));
        const qsizetype pathEnd = shown.indexOf(QLatin1Char('\n'));
        int breaksInPath = 0;
        for (const QTextLine &line : lines) {
            QVERIFY2(line.naturalTextWidth() <= room, qPrintable(shown.mid(line.textStart(), line.textLength())));
            const qsizetype end = line.textStart() + line.textLength();
            if (end <= pathStart || end >= pathEnd)
                continue;
            ++breaksInPath;
            qsizetype last = end - 1;
            while (last > line.textStart() && shown.at(last) == QChar(0x200B))
                --last;
            const QChar before = shown.at(last);
            if (namesWhole)
                QVERIFY2(before == QLatin1Char('/') || before == QLatin1Char('\\') || before.isSpace(),
                         qPrintable(QStringLiteral("a line ends inside a name: %1")
                                        .arg(shown.mid(line.textStart(), line.textLength()))));
        }
        QVERIFY2(breaksInPath >= 1, "the path did not need wrapping: it tests nothing");
    }

    // Return presses the default button: Aceptar in an ordinary question,
    // Cancelar in one whose Aceptar loses something (replacing a file),
    // Reintentar after a refused save.
    void messageBox_returnPressesTheDefault_data()
    {
        QTest::addColumn<MessageButtons>("buttons");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("Aceptar by default") << MessageButtons::OkCancel << "Aceptar";
        QTest::newRow("Cancelar by default") << MessageButtons::OkCancelDefaultCancel << "Cancelar";
        QTest::newRow("Reintentar by default") << MessageButtons::RetryCancel << "Reintentar";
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
