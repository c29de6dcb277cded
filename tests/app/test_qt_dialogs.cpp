// Qt's dialogs as the program shows them, built and looked at without being
// run: a message box keeps every letter of a long text inside it, what it
// shows, selected and copied is the message itself, and a screen reader
// reads its title and words before its buttons.
#include "real_input.h"
#include "test_doubles.h"

#include "app/dialogs/qt_dialogs.h"
#include "app/pictures/fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

using talvo::MessageButtons;
using talvo::MessageIcon;

namespace {

// The widget that shows the message in a shown box.
QTextEdit *messageView(QMessageBox &box)
{
    auto *view = box.findChild<QTextEdit *>(QStringLiteral("talvo_msgbox_text"));
    return view && view->isVisible() ? view : nullptr;
}

// Shows the box as the program does and makes it the active window, where
// the keys go; the widget that shows its message (null when it failed).
QTextEdit *showActive(QMessageBox &box)
{
    box.show();
    if (!QTest::qWaitForWindowExposed(&box))
        return nullptr;
    box.activateWindow();
    if (!QTest::qWaitForWindowActive(&box))
        return nullptr;
    return messageView(box);
}

// Each line as the box lays it out: where it starts in the text, how many
// characters it holds and how wide it is.
struct Line {
    int start, length;
    qreal width;
};
QList<Line> linesOf(QTextEdit *view)
{
    QList<Line> lines;
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next())
        for (int i = 0; i < b.layout()->lineCount(); ++i) {
            const QTextLine l = b.layout()->lineAt(i);
            lines.append({b.position() + l.textStart(), l.textLength(), l.naturalTextWidth()});
        }
    return lines;
}

// Every line lies within the text's room, and the text within the box.
void checkInside(QMessageBox &box, QTextEdit *view)
{
    const int room = view->viewport()->width();
    for (const Line &line : linesOf(view))
        QVERIFY2(line.width <= room, qPrintable(view->toPlainText().mid(line.start, line.length)));
    QVERIFY2(
        view->document()->size().height() <= view->viewport()->height(),
        qPrintable(QStringLiteral("%1 > %2").arg(view->document()->size().height()).arg(view->viewport()->height())));
    QVERIFY(QRect(QPoint(0, 0), box.size()).contains(view->geometry()));
    QVERIFY(box.screen()->availableGeometry().width() >= box.frameGeometry().width());
}

// What a screen reader says of a shown window, in the tree's order: each
// shown node's role and name, a container walked into rather than said, a
// picture with no name (the box's icon) left out as a reader leaves it.
struct Said {
    QAccessible::Role role;
    QString name;
    bool operator==(const Said &o) const { return role == o.role && name == o.name; }
};
QList<Said> readerWalk(QWidget *window)
{
    QList<Said> out;
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(window)};
    while (!pending.isEmpty()) {
        QAccessibleInterface *node = pending.takeFirst();
        if (!node || node->state().invisible || node->rect().isEmpty())
            continue;
        switch (const QAccessible::Role role = node->role()) {
        case QAccessible::AlertMessage:
        case QAccessible::Dialog:
        case QAccessible::Window:
        case QAccessible::Client:
        case QAccessible::Grouping:
        case QAccessible::Pane: {
            QList<QAccessibleInterface *> children;
            for (int i = 0; i < node->childCount(); ++i)
                children.append(node->child(i));
            pending = children + pending;
            break;
        }
        default:
            if (role != QAccessible::Graphic || !node->text(QAccessible::Name).isEmpty())
                out.append({role, node->text(QAccessible::Name)});
        }
    }
    return out;
}

char *toString(const Said &s)
{
    return QTest::toString(QStringLiteral("%1 \"%2\"").arg(int(s.role), 0, 16).arg(s.name));
}

} // namespace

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
        QTextEdit *view = messageView(*box);
        QVERIFY(view);
        // The very letters of the message are shown, and the box's text is it.
        QCOMPARE(view->toPlainText(), text);
        QCOMPARE(box->text(), text);
        checkInside(*box, view);
        if (const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR"); !shots.isEmpty())
            QVERIFY(box->grab().save(
                shots + QStringLiteral("/registro_%1.png").arg(QTest::currentDataTag()).replace(' ', '_')));
    }

    // A message naming a long path wraps it after its slashes, keeping each
    // name whole on its line, and every line lies inside the box. Only a
    // name too long for a line of its own is broken inside; so is a path
    // of backslashes, whose names the line breaking does not part.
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
                                     << false;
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
        QTextEdit *view = messageView(*box);
        QVERIFY(view);
        QCOMPARE(view->toPlainText(), text);
        if (const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR"); !shots.isEmpty())
            QVERIFY(box->grab().save(shots
                                     + QStringLiteral("/ruta_%1.png").arg(QTest::currentDataTag()).replace(' ', '_')));
        checkInside(*box, view);

        // The lines as the box lays them out.
        const qsizetype pathStart = text.indexOf(path);
        const qsizetype pathEnd = pathStart + path.size();
        int breaksInPath = 0;
        for (const Line &line : linesOf(view)) {
            const qsizetype end = line.start + line.length;
            if (end <= pathStart || end >= pathEnd)
                continue;
            ++breaksInPath;
            const QChar before = text.at(end - 1);
            if (namesWhole)
                QVERIFY2(
                    before == QLatin1Char('/') || before.isSpace(),
                    qPrintable(QStringLiteral("a line ends inside a name: %1").arg(text.mid(line.start, line.length))));
        }
        QVERIFY2(breaksInPath >= 1, "the path did not need wrapping: it tests nothing");
    }

    // What the user selects in a shown box and copies with Ctrl+C is the
    // message exactly, however its lines were broken: the whole of it
    // (Ctrl+A), or a long path dragged over with the mouse.
    void messageBox_copiesTheMessage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("part"); // dragged over; empty: Ctrl+A
        const QString path = QStringLiteral("/home/profesora/Documentos/asignaturas_del_departamento/"
                                            "control_difuso_de_invernaderos/materiales_del_curso_2009/"
                                            "talvo_apuntes_completos_del_curso.pdf");
        const QString text = QStringLiteral("No se puede imprimir en %1: no es un documento PDF y se perdería lo que "
                                            "contiene.\nElija otro nombre.")
                                 .arg(path);
        QTest::newRow("all of it") << text << QString();
        QTest::newRow("the path, dragged over") << text << path;
        const QString name = QString(60, QLatin1Char('M')) + QString(60, QChar(0x00D1));
        QTest::newRow("a long name, dragged over")
            << QStringLiteral("Su registro se ha realizado con éxito.\nNOMBRE: %1").arg(name) << name;
        QTest::newRow("a no-break space kept")
            << QStringLiteral("Quedan 1\u00A0024 páginas por imprimir en ") + path << QString();
    }
    void messageBox_copiesTheMessage()
    {
        QFETCH(QString, text);
        QFETCH(QString, part);
        const auto box =
            talvo::buildMessageBox(text, QStringLiteral("Error"), MessageButtons::Ok, MessageIcon::Exclamation);
        QTextEdit *view = showActive(*box);
        QVERIFY(view);
        QVERIFY2(linesOf(view).size() > 2, "the message did not need wrapping: it tests nothing");
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        if (part.isEmpty()) {
            QCOMPARE(talvo::test::clickOn(view->viewport()), view->viewport());
            QTest::keyClick(box->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        } else {
            // From the left of the part's first letter to the right of its last.
            const int from = int(text.indexOf(part));
            QTextCursor at(view->document());
            at.setPosition(from);
            const QRect first = view->cursorRect(at);
            at.setPosition(from + int(part.size()));
            const QRect last = view->cursorRect(at);
            QCOMPARE(talvo::test::pressAt(view->viewport(), first.center()), view->viewport());
            talvo::test::moveAt(view->viewport(), last.center());
            talvo::test::releaseAt(view->viewport(), last.center());
        }
        QTest::keyClick(box->windowHandle(), Qt::Key_C, Qt::ControlModifier); // to the focus, as a key arrives
        QCOMPARE(QGuiApplication::clipboard()->text(), part.isEmpty() ? text : part);
    }

    // A box just shown, as the user meets it: the focus on its default
    // button, Ctrl+A then Ctrl+C (or Ctrl+C alone) copies the whole
    // message at once, without a click into it; Tab goes from button to
    // button and never into the message, where no text cursor ever shows,
    // also after a click into the text.
    void messageBox_keysAsSoonAsShown_data()
    {
        QTest::addColumn<MessageButtons>("buttons");
        QTest::addColumn<bool>("selectAllFirst");
        QTest::newRow("Aceptar, Ctrl+A Ctrl+C") << MessageButtons::Ok << true;
        QTest::newRow("Aceptar, Ctrl+C") << MessageButtons::Ok << false;
        QTest::newRow("Reintentar Cancelar, Ctrl+A Ctrl+C") << MessageButtons::RetryCancel << true;
        QTest::newRow("Aceptar Cancelar, Ctrl+C") << MessageButtons::OkCancel << false;
    }
    void messageBox_keysAsSoonAsShown()
    {
        QFETCH(MessageButtons, buttons);
        QFETCH(bool, selectAllFirst);
        const QString text = QStringLiteral("No se encuentra el archivo de resultados usuarios/GIL ANA.dat.\n\nPulse "
                                            "Reintentar para volver a intentarlo.");
        const auto box = talvo::buildMessageBox(text, QStringLiteral("Error"), buttons, MessageIcon::Critical);
        QTextEdit *view = showActive(*box);
        QVERIFY(view);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box->defaultButton()));

        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        if (selectAllFirst) {
            QTest::keyClick(box->windowHandle(), Qt::Key_A, Qt::ControlModifier); // to the focus, as a key arrives
            // The whole message is shown selected.
            const QTextCursor selected = view->textCursor();
            QCOMPARE(selected.selectionStart(), 0);
            QCOMPARE(selected.selectionEnd(), int(text.size()));
        }
        QTest::keyClick(box->windowHandle(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);

        // Tab round all the buttons, twice: always on a button.
        const int count = int(box->buttons().size());
        QSet<QWidget *> visited;
        for (int i = 0; i < 2 * count + 1; ++i) {
            QTest::keyClick(box->windowHandle(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            QVERIFY2(
                qobject_cast<QPushButton *>(focus),
                qPrintable(focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("none")));
            visited.insert(focus);
        }
        QCOMPARE(int(visited.size()), count);
        // A click into the text selects there but leaves the focus, and so
        // the keys, with the buttons: no cursor blinks in the message.
        QWidget *before = QApplication::focusWidget();
        QCOMPARE(talvo::test::clickOn(view->viewport()), view->viewport());
        QCOMPARE(QApplication::focusWidget(), before);
        QVERIFY(!view->hasFocus());
        QTest::keyClick(box->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box->windowHandle(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }

    // Every kind of message box the program shows, as a screen reader meets
    // it: the box is named by its title and described by its words; in the
    // tree, as on screen, the words come first, then the buttons, and they
    // come before the buttons in the focus chain too (where a reader that
    // follows it finds them). Escape closes the box as its Cancelar does
    // (Aceptar where it is alone), and the focus is back where the user was.
    void messageBox_readAsSeen_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<MessageButtons>("buttons");
        QTest::addColumn<MessageIcon>("icon");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("byEscape");
        QTest::newRow("Registro") << "Registro"
                                  << "Su registro se ha realizado con exito.\nNOMBRE: ANA RUIZ\nRecuerde su contraseña"
                                  << MessageButtons::Ok << MessageIcon::None << QStringList{"Aceptar"} << "Aceptar";
        QTest::newRow("Conflicto") << "Conflicto"
                                   << "Ya existe un usuario con ese nombre." << MessageButtons::Ok
                                   << MessageIcon::Critical << QStringList{"Aceptar"} << "Aceptar";
        QTest::newRow("TEST TEMA 3") << "TEST TEMA 3"
                                     << "Su evaluación actual para este tema es: 7. ¿Desea realizar el test?"
                                     << MessageButtons::OkCancel << MessageIcon::None
                                     << QStringList{"Aceptar", "Cancelar"} << "Cancelar";
        QTest::newRow("Error, Reintentar")
            << "Error"
            << "No se pudo guardar.\n\nPulse Reintentar para volver a intentarlo." << MessageButtons::RetryCancel
            << MessageIcon::Critical << QStringList{"Reintentar", "Cancelar"} << "Cancelar";
        QTest::newRow("Atención") << "Atención"
                                  << "Debe contestar la pregunta." << MessageButtons::Ok << MessageIcon::Exclamation
                                  << QStringList{"Aceptar"} << "Aceptar";
        QTest::newRow("¡¡¡ATENCIÓN!!!") << "¡¡¡ATENCIÓN!!!"
                                        << "Aquí termina el TEMA 1. ¿Desea realizar el test?"
                                        << MessageButtons::OkCancel << MessageIcon::None
                                        << QStringList{"Aceptar", "Cancelar"} << "Cancelar";
        QTest::newRow("Información") << "Información"
                                     << "El usuario ha sido eliminado." << MessageButtons::Ok
                                     << MessageIcon::Information << QStringList{"Aceptar"} << "Aceptar";
        QTest::newRow("No se encuentra archivo")
            << "No se encuentra archivo"
            << "Por favor, indique la ruta del archivo de ejecución de ACROBAT READER. \nSi tiene el programa "
               "instalado pulse Aceptar"
            << MessageButtons::OkCancelDefaultCancel << MessageIcon::Question << QStringList{"Aceptar", "Cancelar"}
            << "Cancelar";
    }
    void messageBox_readAsSeen()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(MessageButtons, buttons);
        QFETCH(MessageIcon, icon);
        QFETCH(QStringList, names);
        QFETCH(QString, byEscape);

        // The window the user was in, the focus on its second button.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *first = new QPushButton(QStringLiteral("Primero"), &window);
        auto *second = new QPushButton(QStringLiteral("Segundo"), &window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        second->setFocus();

        // Shown as message() shows it, the way back kept while it is up.
        std::optional<talvo::FocusReturn> back;
        back.emplace();
        const auto box = talvo::buildMessageBox(text, title, buttons, icon, &window);
        QTextEdit *view = showActive(*box);
        QVERIFY(view);
        QAccessibleInterface *whole = QAccessible::queryAccessibleInterface(box.get());
        QVERIFY(whole);
        QCOMPARE(whole->text(QAccessible::Name), title);
        QCOMPARE(whole->text(QAccessible::Description), text);

        QList<Said> expected{{QAccessible::EditableText, text}};
        for (const QString &name : names)
            expected.append({QAccessible::Button, name});
        QCOMPARE(readerWalk(box.get()), expected);
        // The words as the reader reads them out of the text itself.
        QAccessibleInterface *words = QAccessible::queryAccessibleInterface(view);
        QVERIFY(words && words->textInterface());
        QCOMPARE(words->textInterface()->text(0, words->textInterface()->characterCount()), text);
        QVERIFY(words->state().readOnly);

        QList<QWidget *> chain;
        for (QWidget *w = box->nextInFocusChain(); w != box.get(); w = w->nextInFocusChain())
            chain.append(w);
        for (QAbstractButton *b : box->buttons())
            QVERIFY2(chain.indexOf(view) < chain.indexOf(b), qPrintable(b->text()));

        QTest::keyClick(box->windowHandle(), Qt::Key_Escape); // to the focus, as a key arrives
        QVERIFY(!box->isVisible());
        QVERIFY(box->clickedButton());
        QCOMPARE(box->clickedButton()->text(), byEscape);
        back.reset(); // message() returns
        QTRY_VERIFY(window.isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(second));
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
        QVERIFY(showActive(*box));
        QTest::keyClick(box->windowHandle(), Qt::Key_Return); // to the focus, as a key arrives
        auto *clicked = qobject_cast<QPushButton *>(box->clickedButton());
        QVERIFY(clicked);
        QCOMPARE(clicked->text(), pressed);
    }
};

QTEST_MAIN(TestQtDialogs)
#include "test_qt_dialogs.moc"
