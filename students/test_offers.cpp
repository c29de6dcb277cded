#include "test_offers.h"

#include "session.h"
#include "user_files.h"

#include "app/dialogs/dialogs.h"
#include "app/windows/main_window_api.h"
#include "app/windows/windows.h"

#include <QWidget>

namespace talvo::students {

namespace {

// The topic whose last page is `pagina`, or 0.
int topicEndingAt(int pagina)
{
    static const int ends[7] = {13, 33, 63, 78, 85, 137, 150};
    for (int t = 0; t < 7; ++t) {
        if (ends[t] == pagina)
            return t + 1;
    }
    return 0;
}

// The marks of the logged-in student; a missing or damaged result file is
// reported by name and makes no offer. Nobody logged in, or the
// administrator, has no marks and gets no offer. A student whose account
// is gone (or whose name now stands for another account) is told so and
// taken back to the log-in: his session ends.
std::optional<QStringList> studentMarks(MainWindowApi &main)
{
    const QString name = main.usuario();
    if (name.isEmpty() || name == kAdministrador)
        return std::nullopt;
    const auto state = UsersFile::stateOf(sessionAccount(main));
    if (state && *state != AccountState::Held) {
        sayAccountLost(name, *state, QStringLiteral("no puede hacer los tests."));
        backToLogIn(name);
        return std::nullopt;
    }
    QString error;
    auto fields = ResultFile::read(name, &error);
    if (!fields)
        dialogs().message(error, QStringLiteral("Error"), MessageButtons::Ok, MessageIcon::Critical);
    return fields;
}

QString shownMark(const QString &field)
{
    return field == kVacio ? QStringLiteral("NO EVALUADO") : field;
}

void startTest(MainWindowApi &main)
{
    windows().show(window::Form8);
    if (QWidget *w = main.window())
        w->hide();
}

} // namespace

bool ofrece_test_fin_tema(MainWindowApi &main, int pagina)
{
    const int topic = topicEndingAt(pagina);
    if (topic == 0)
        return false;
    const bool loggedIn = !main.usuario().isEmpty();
    const auto marks = studentMarks(main);
    if (!marks)
        return loggedIn && main.usuario().isEmpty(); // a session that ended takes the click
    main.setTema(topic);
    const QString text = QStringLiteral("Aquí termina el TEMA %1, su evaluación actual para este tema es: %2"
                                        ". ¿Desea realizar el test?")
                             .arg(topic)
                             .arg(shownMark(marks->at(ResultFile::fieldIndex(topic))));
    if (dialogs().message(text, QStringLiteral("¡¡¡ATENCIÓN!!!"), MessageButtons::OkCancel, MessageIcon::None)
        == MessageAnswer::Ok) {
        startTest(main);
        return true;
    }
    return ofrece_test_general(main) == 1;
}

int ofrece_test_general(MainWindowApi &main)
{
    const auto marks = studentMarks(main);
    if (!marks || !ResultFile::allTopicsMarked(*marks))
        return 0;
    const QString text = QStringLiteral("¿Desea realizar un test general de todo el temario de TALVO?, ahora mismo "
                                        "su evaluación es: %1. ¿Desea realizar el test?")
                             .arg(shownMark(marks->at(0)));
    if (dialogs().message(text, QStringLiteral("¡¡¡TEST GENERAL DE TALVO!!!"), MessageButtons::OkCancel,
                          MessageIcon::None)
        == MessageAnswer::Cancel)
        return 0;
    main.setTema(8);
    startTest(main);
    return 1;
}

void menutest_Click(MainWindowApi &main, int index)
{
    if (index == 9) {
        ofrece_test_general(main);
        return;
    }
    if (index < 1 || index > 7)
        return;
    const auto marks = studentMarks(main);
    if (!marks)
        return;
    const QString text = QStringLiteral("Su evaluación actual para este tema es: %1. ¿Desea realizar el test?")
                             .arg(shownMark(marks->at(ResultFile::fieldIndex(index))));
    if (dialogs().message(text, QStringLiteral("TEST TEMA %1").arg(index), MessageButtons::OkCancel, MessageIcon::None)
        == MessageAnswer::Ok) {
        main.setTema(index);
        startTest(main);
    }
}

} // namespace talvo::students
