#include "form5.h"

#include "app/main_window_api.h"
#include "app/numeric.h"
#include "app/windows.h"

#include <QCloseEvent>
#include <QPushButton>

Form5::Form5(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Editor de Herramientas de TALVO"));
    resize(talvo::twipsToPixels(11880), talvo::twipsToPixels(7995));
    command4_ = new QPushButton(QStringLiteral("Salir del Editor de Herramientas"), this);
    command4_->setGeometry(talvo::twipsToPixels(7800), talvo::twipsToPixels(7320), talvo::twipsToPixels(3855),
                           talvo::twipsToPixels(495));
    connect(command4_, &QPushButton::clicked, this, &Form5::Command4_Click);
}

void Form5::Command4_Click()
{
    if (talvo::MainWindowApi *main = talvo::mainWindow())
        main->carga_glosario();
    talvo::windows().show(QStringLiteral("Form1"));
    Form_Unload();
    talvo::windows().unload(QStringLiteral("Form5"));
}

void Form5::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void Form5::Form_Unload()
{
    if (talvo::MainWindowApi *main = talvo::mainWindow()) {
        main->carga_glosario();
        talvo::windows().show(QStringLiteral("Form1"));
    }
}
