#include "form3.h"

#include "app/numeric.h"
#include "app/windows.h"

#include <QPushButton>

Form3::Form3(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Simulación del Control Difuso de un Cruce de Semáforos"));
    resize(talvo::twipsToPixels(11880), talvo::twipsToPixels(7995));
    command4_ = new QPushButton(QStringLiteral("Salir"), this);
    command4_->setGeometry(talvo::twipsToPixels(10200), talvo::twipsToPixels(7320), talvo::twipsToPixels(1455),
                           talvo::twipsToPixels(495));
    connect(command4_, &QPushButton::clicked, this, &Form3::Command4_Click);
}

void Form3::Command4_Click()
{
    talvo::windows().show(QStringLiteral("Form1"));
    talvo::windows().unload(QStringLiteral("Form3"));
}
