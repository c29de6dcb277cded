// Renders imagenes/ayuda_invernadero_1.bmp ... _15.bmp, the pictures of the
// greenhouse help window, from the greenhouse window itself: it opens the
// window offscreen, brings it into the states each help page describes and
// saves the regions the pages talk about.
//
//   greenhouse_help_pictures <output folder>

#include "greenhouse/controller/form4.h"
#include "greenhouse/controller/form6.h"
#include "greenhouse/outputs/outputs_stages.h"
#include "greenhouse/rule_views/rule_views_stages.h"

#include "app/basics/numeric.h"
#include "app/pictures/fonts.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <cstdio>

using namespace talvo::greenhouse;

namespace {

// The help boxes show a picture at its own size, clipped: each picture is made
// to fit its box.
const QSize kBoxSub(601, 201);   // Picture11
const QSize kBoxPage3(537, 169); // Picture12
const QSize kBoxPage4(593, 201); // Picture13
const QSize kBoxPage5(633, 177); // Picture14
const QSize kBoxPage6(537, 185); // Picture15
const QSize kBoxPage7(625, 169); // Picture16

QImage fit(const QImage &image, const QSize &box)
{
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    if (out.width() > box.width() || out.height() > box.height())
        out = out.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return out;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The lower area of the window: the tab strip and the page shown.
QImage pageArea(Form4 &w)
{
    settle();
    const QPoint top = w.controls().TabStrip1->mapTo(&w, QPoint(0, 0));
    return w.grab(QRect(0, top.y(), w.width(), w.height() - top.y())).toImage();
}

// Sets input i to a value in its own unit through its scroll bar.
void setInput(Form4 &w, int i, double value)
{
    static const int scale[5] = {10, 100, 100, 100, 10};
    w.controls().SCROL_ENTRADA[size_t(i)]->setValue(talvo::roundHalfEven(value * scale[i]));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: greenhouse_help_pictures <carpeta de salida>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "no se puede crear %s\n", argv[1]);
        return 1;
    }
    talvo::installFontSubstitutions();
    talvo::RandomSource::instance().seed(2026);
    // The pictures show every step as the program runs it.
    GreenhouseStages stages;
    addRuleViewStages(stages);
    addOutputStages(stages);

    bool ok = true;
    auto save = [&](int n, const QImage &image) {
        const QString path = out.filePath(QStringLiteral("ayuda_invernadero_%1.bmp").arg(n));
        if (!image.save(path, "BMP")) {
            std::fprintf(stderr, "no se puede escribir %s\n", qPrintable(path));
            ok = false;
        }
    };

    Form4 w(std::make_shared<talvo::greenhouse::estado_invernadero>(), stages);
    w.resize(Form4::designMinimumSize());
    w.show();
    settle();

    // A daytime reading that fires several rules.
    setInput(w, 0, 420);
    setInput(w, 1, 24.5);
    setInput(w, 2, 62);
    setInput(w, 3, 14);
    setInput(w, 4, 250);
    settle();

    // Page 2, the controller's variables.
    save(1, fit(w.controls().Frame4->grab().toImage(), kBoxSub));
    save(2, fit(w.controls().Frame5->grab().toImage(), kBoxSub));
    save(3, fit(w.controls().Frame1[0]->grab().toImage(), kBoxSub));
    save(4, fit(w.controls().Frame8->grab().toImage(), kBoxSub));
    save(5, fit(w.controls().Frame3->grab().toImage(), kBoxSub));

    // Page 3, the inputs: both displays for the relative humidity.
    w.controls().Option1[2]->setChecked(true);
    w.selectTab(1);
    save(6, fit(pageArea(w), kBoxPage3));
    w.Command2_Click(0);
    save(7, fit(pageArea(w), kBoxPage3));
    w.Command2_Click(1);

    // Page 4, the activation degrees under two AND operators.
    w.selectTab(2);
    w.label_regla_Click(10);
    save(8, fit(pageArea(w), kBoxPage4));
    w.controls().Operador_And[1]->setChecked(true);
    w.label_regla_Click(12);
    save(9, fit(pageArea(w), kBoxPage4));

    // Page 5, the implication of one rule under both functions.
    w.selectTab(3);
    w.label_regla_implic_Click(10);
    save(10, fit(pageArea(w), kBoxPage5));
    w.controls().Implicacion[1]->setChecked(true);
    save(11, fit(pageArea(w), kBoxPage5));

    // Page 6, aggregation and defuzzification of the east roof vent by both
    // methods.
    w.controls().opcion_salida[1]->setChecked(true);
    w.selectTab(4);
    save(12, fit(pageArea(w), kBoxPage6));
    w.controls().opcion_concresion[1]->setChecked(true);
    save(13, fit(pageArea(w), kBoxPage6));

    // Page 7, the greenhouse: a mild day with the vents half open and the
    // fogging on, then a hot one with every vent open and the screen drawn.
    auto &e = w.estado();
    e.porcentaje_vcp = 25;
    e.porcentaje_vcl = 50;
    e.porcentaje_vlp = 50;
    e.porcentaje_vll = 50;
    e.nebulizacion_on = true;
    e.pantalla_on = false;
    w.selectTab(5);
    w.dibuja_invernadero();
    save(14, fit(w.controls().Picture10->grab().toImage(), kBoxPage7));
    e.porcentaje_vcp = 100;
    e.porcentaje_vcl = 85;
    e.porcentaje_vlp = 100;
    e.porcentaje_vll = 100;
    e.nebulizacion_on = false;
    e.pantalla_on = true;
    w.dibuja_invernadero();
    save(15, fit(w.controls().Picture10->grab().toImage(), kBoxPage7));

    return ok ? 0 : 1;
}
