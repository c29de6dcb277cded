#include "form1_fixture.h"

#include "course_fixture.h"

#include "app/startup.h"
#include "app/windows.h"
#include "main_window/main_window_windows.h"

#include <QTest>

namespace talvo::test {

void Form1Harness::registerForm1()
{
    installFontSubstitutions();
    registerMainWindows();
}

void Form1Harness::setUp(const GlossaryFixture &glossary)
{
    dir_ = std::make_unique<TempWorkDir>();
    writeCourseFixture(*dir_);
    writeGlossaryFixture(*dir_, glossary);
    dialogs_ = ScriptedDialogs::install();
}

void Form1Harness::tearDown()
{
    QCOMPARE(dialogs_->pending(), 0);
    windows().unloadAll();
    form_ = nullptr;
    dir_.reset();
}

Form1 *Form1Harness::start(const QString &user)
{
    form_ = windows().load<Form1>(talvo::window::Form1);
    form_->show();
    if (!user.isEmpty())
        form_->setUsuario(user);
    return form_;
}

} // namespace talvo::test
