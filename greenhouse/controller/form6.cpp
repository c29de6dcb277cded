#include "form6.h"

#include "app/dialogs.h"
#include "app/numeric.h"
#include "app/picture.h"
#include "app/widgets.h"
#include "app/windows.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

namespace {

QFont msSans(double points, bool bold = false)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStretch(QFont::SemiCondensed);
    return f;
}

QLabel *text(QWidget *parent, const QString &t, float left, float top, float width, float height,
             Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop)
{
    auto *l = new QLabel(t, parent);
    l->setWordWrap(true);
    l->setAlignment(align);
    talvo::placeTwips(l, left, top, width, height);
    return l;
}

} // namespace

void PictureView::setPicture(const QImage &image)
{
    image_ = image;
    update();
}

void PictureView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (!image_.isNull())
        p.drawImage(QPoint(0, 0), image_);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

QString Form6::pictureName(int n)
{
    return QStringLiteral("imagenes\\ayuda_invernadero_%1.bmp").arg(n);
}

QString Form6::subPageText(int j)
{
    switch (j) {
    case 1:
        return QStringLiteral(
            "Las variables que pueden afectar a un controlador son varias, en nuestro ejemplo se han "
            "desarrollado las siguientes: Variables de entrada (Sensores), Operador And usado para el "
            "Cálculo del grado de activación de cada regla, Función de Implicación y Método de concresión. "
            "Como se ha estudiado a lo largo de TALVO, cada una de estas variables puede adoptar formas muy "
            "distintas; en este ejemplo se ofrecen dos o tres opciones para cada una de ellas, de modo que "
            "se pueda observar cómo cambia la respuesta del sistema al elegir unas u otras, manteniendo "
            "iguales el resto de las condiciones del invernadero.");
    case 2:
        return QStringLiteral(
            "Nuestro sistema consta de cinco variables de entrada: Radiación Solar, Temperatura, Humedad "
            "Relativa, Dirección del Viento y Velocidad del viento. La RADIACION SOLAR toma valores entre "
            "-1000 y 1000 W/m2; se admiten valores negativos para que en la simulación aleatoria las "
            "variables lingüísticas \u00abDía\u00bb y \u00abNoche\u00bb tengan el mismo peso. La TEMPERATURA "
            "va de -2 a 50 ºC, la VELOCIDAD DEL VIENTO de 0 a 70 Km/h, la HUMEDAD RELATIVA de 20 a 95 % y "
            "la DIRECCIÓN DEL VIENTO de 0 a 360 º. Además se puede modificar la PRECISIÓN DEL SENSOR de cada "
            "entrada: es el error que admite el sensor y determina la anchura del conjunto difuso triangular "
            "de entrada; cuanto menor es su valor, más preciso es el sensor. Cada entrada puede recibir un "
            "valor aleatorio con su botón ALEATORIO, o todas a la vez con el botón TODAS LAS ENTRADAS "
            "ALEATORIAS.");
    case 3:
        return QStringLiteral(
            "En este ejemplo se puede optar entre tres T-Normas para que sean el operador And usado en el "
            "cálculo del grado de activación. Las opciones son el MÍNIMO, el PRODUCTO ALGEBRAICO y el "
            "PRODUCTO DE EINSTEIN; al cambiar de una a otra cambia el grado de activación de cada una de las "
            "15 reglas del controlador.");
    case 4:
        return QStringLiteral(
            "En el caso de la función de implicación difusa también se puede optar entre dos T-Normas "
            "distintas. El MÍNIMO o el PRODUCTO ALGEBRAICO realizan la implicación con el grado de "
            "activación de cada regla sobre cada uno de sus consecuentes. Los consecuentes que conducen a "
            "etiquetas lingüísticas triangulares dan un resultado trapezoidal con el mínimo, pues el "
            "triángulo queda recortado a la altura del grado de activación, y un resultado triangular con "
            "el producto algebraico, ya que el triángulo se escala a esa altura. Los consecuentes crisp dan "
            "en ambos casos una barra vertical de esa misma altura.");
    default:
        return QStringLiteral(
            "De igual modo se puede elegir entre dos métodos distintos de concresión bien diferenciados, el "
            "PUNTO DE MÁXIMO CRITÉRIO y el PUNTO DE MÁXIMO CRITERIO PONDERADO POR LA ALTURA, aunque a simple "
            "vista puedan parecer iguales son dos métodos bien diferenciados ya que uno es del grupo A y el "
            "otro del grupo B. Con el Punto de Máximo Criterio la salida es el valor de mayor altura de todos "
            "los conjuntos de salida de la variable, mientras que con el PMC ponderado por la altura todos "
            "los conjuntos activados influyen en el resultado, cada uno según su altura.");
    }
}

Form6::Form6(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Ayuda de Simulación de Control Difuso de un Invernadero"));
    setFont(msSans(8.25));
    setFixedSize(talvo::twipsToPixels(11130), talvo::twipsToPixels(7650));

    Frame9 = new QFrame(this);
    talvo::placeTwips(Frame9, 0, -120, 11055, 7815);
    Frame9->hide();
    TabStrip2 = new QTabBar(Frame9);
    TabStrip2->setExpanding(true);
    for (const char *t : {"GENERAL", "VARIABLES DEL CONTROLADOR", "ENTRADAS", "GRADO DE ACTIVACIÓN",
                          "IMPLICACIÓN DIFUSA", "AGREGACIÓN/CONCRESIÓN", "SALIDAS"})
        TabStrip2->addTab(QString::fromUtf8(t));
    talvo::placeTwips(TabStrip2, 480, 120, 10095, 600);
    // The seven tabs share the strip's width: the captions take the largest
    // size at which they all fit.
    QFont tabFont = msSans(8.25);
    for (double points = 8.25; points >= 5.5; points -= 0.25) {
        tabFont.setPointSizeF(points);
        TabStrip2->setFont(tabFont);
        if (TabStrip2->sizeHint().width() <= TabStrip2->width())
            break;
    }
    for (int k = 1; k <= 7; ++k) {
        frame10[size_t(k)] = new QFrame(Frame9);
        frame10[size_t(k)]->setFrameShape(QFrame::Box);
        talvo::placeTwips(frame10[size_t(k)], 480, 720, 10095, 6495);
        frame10[size_t(k)]->setVisible(k == 1);
    }
    const QFont body = msSans(8.25);

    // Page 1: GENERAL.
    QFrame *p1 = frame10[1];
    Label9[0] = text(p1, QStringLiteral(
        "Simulación del Control Difuso de un Invernadero es una aplicación desarrollada dentro de TALVO "
        "cuyo objetivo es mostrar de una forma sencilla los cálculos que se realizan en el interior de un "
        "controlador difuso para unos valores de entrada dados y para un conjunto de opciones del "
        "controlador elegidas por el usuario, de manera que cada paso de la inferencia pueda seguirse y "
        "compararse."), 240, 360, 9615, 1095, Qt::AlignHCenter | Qt::AlignTop);
    Label9[1] = text(p1, QStringLiteral(
        "Dentro de esta aplicación existen dos partes claramente identificables: Variables del Controlador "
        "y Desarrollo de los Cálculos."), 240, 1560, 9615, 615, Qt::AlignHCenter | Qt::AlignTop);
    Label9[2] = text(p1, QStringLiteral(
        "Dentro de la Opción Variables del Controlador se han incluido una serie de variables que van a "
        "influir en la salida del controlador: los valores de entrada, que son los que proporcionan los "
        "sensores, el operador And usado para calcular el grado de activación de cada regla, la función de "
        "implicación y el método de concresión elegido para obtener la salida crisp."),
        120, 2280, 9615, 1095, Qt::AlignHCenter | Qt::AlignTop);
    Label9[3] = text(p1, QStringLiteral(
        "Mientras tanto en la parte Desarrollo de los Cálculos se puede observar los pasos seguidos por el "
        "controlador desde que recibe los valores de entrada hasta que decide la actuación sobre el "
        "invernadero: el grado de activación de cada una de las variables lingüísticas de entrada, el grado "
        "de activación de cada una de las reglas, la implicación difusa de cada regla sobre las salidas, la "
        "agregación de los conjuntos obtenidos y su concresión en un valor crisp para cada salida, y por "
        "último una representación gráfica sencilla del estado del invernadero con la posición de sus "
        "ventanas, la nebulización y la pantalla térmica."), 120, 3480, 9615, 1815, Qt::AlignHCenter | Qt::AlignTop);
    Label9[4] = text(p1, QStringLiteral(
        "Todos y cada uno de estos apartados se explican de forma más detallada  pinchando sobre las "
        "pestañas de la parte superior de esta  pantalla."), 120, 5280, 9615, 855, Qt::AlignHCenter | Qt::AlignTop);
    for (QLabel *l : Label9)
        l->setFont(msSans(9.75));

    // Page 2: VARIABLES DEL CONTROLADOR.
    QFrame *p2 = frame10[2];
    Picture11 = new PictureView(p2);
    talvo::placeTwips(Picture11, 480, 240, 9015, 3015);
    TabStrip3 = new QTabBar(p2);
    TabStrip3->setFont(tabFont);
    for (const char *t : {"GENERAL", "SENSORES", "OPERADOR AND", "FUNCIÓN DE IMPLICACIÓN", "MÉTODO DE CONCRESIÓN"})
        TabStrip3->addTab(QString::fromUtf8(t));
    TabStrip3->setExpanding(true);
    talvo::placeTwips(TabStrip3, 480, 3600, 9255, 495);
    Frame1 = new QGroupBox(p2);
    talvo::placeTwips(Frame1, 120, 3960, 9735, 2295);
    Label10 = text(Frame1, QString(), 120, 120, 9495, 2055);

    // Page 3: ENTRADAS.
    QFrame *p3 = frame10[3];
    Label11[0] = text(p3, QStringLiteral(
        "En esta parte de la simulación será en la que se mostrará como se difuminan los valores crisp de "
        "entrada en función de la precisión de los sensores instalados para la obtención de los distintos "
        "conjuntos difusos de entrada. Este apartado se divide en dos:"), 240, 360, 9615, 495);
    Label11[1] = text(p3, QStringLiteral("1.- MOSTRAR RESULTADOS NUMÉRICAMENTE."), 600, 840, 6375, 375);
    Label11[2] = text(p3, QStringLiteral(
        "Esta es la ventana que se muestra por defecto al pulsar la pestaña entradas, en ella se muestran "
        "todos los valores obtenidos tras la difuminación de los valores crisp de entrada con las etiquetas "
        "lingüísticas de entrada para obtener los conjuntos difusos que podrán activar los antecedentes de "
        "las reglas. Los valores aparecen en color rojo o verde para que de un solo vistazo se sepa qué "
        "antecedentes están activados: los que aparecen en rojo no activan las reglas en las que intervienen. "
        "Esta forma de colorear los resultados se mantiene a lo largo de toda la simulación."),
        240, 1080, 9615, 1215);
    Label11[4] = text(p3, QStringLiteral("2.- MOSTRAR RESULTADOS GRÁFICAMENTE."), 600, 2280, 6375, 375);
    Label11[3] = text(p3, QStringLiteral(
        "En esta ventana se puede observar de un modo sencillo como se difuminan los valores  crisp de "
        "entrada: cada valor crisp se convierte en un conjunto difuso triangular y el grado del antecedente "
        "es el punto más alto de la intersección de ese triángulo con la etiqueta lingüística."),
        240, 2520, 9615, 615);
    Label11[5] = text(p3, QStringLiteral(
        "En la siguiente ventana se pueden observar ambos modos para el caso de la Humedad Relativa. Uno "
        "muestra el valor de todas las etiquetas y el otro cómo se difumina la humedad relativa para "
        "obtenerlos."), 240, 3240, 9615, 615);
    Picture12 = new PictureView(p3);
    talvo::placeTwips(Picture12, 960, 3840, 8055, 2535);

    // Page 4: GRADO DE ACTIVACIÓN.
    QFrame *p4 = frame10[4];
    Label12[0] = text(p4, QStringLiteral(
        "Al pulsar sobre la pestaña GRADO DE ACTIVACIÓN  se mostrará una ventana similar a la existente en "
        "la parte inferior de esta presentación. De un modo funcional se puede decir que esta pantalla está "
        "dividida en 3 partes: "), 240, 240, 9615, 495);
    Label12[1] = text(p4, QStringLiteral(
        "1.- La parte superior derecha de la misma muestra el valor de todos los antecedentes obtenidos en "
        "la pestaña ENTRADAS."), 240, 720, 9615, 255);
    Label12[2] = text(p4, QStringLiteral(
        "2.- En la parte lateral izquierda se pueden observar una serie de etiquetas que van desde REGLA O "
        "hasta REGLA 14, que pueden ser de dos colores distintos, rojo o verde, que significa si está o no "
        "activada la regla en cuestión. Pulsando sobre la etiqueta de una regla se muestran sus "
        "antecedentes, sus consecuentes y su grado de activación."), 240, 1080, 9615, 855);
    Label12[3] = text(p4, QStringLiteral(
        "3.- Al pulsar sobre las etiquetas cambian los valores mostrados en la parte inferior derecha de la "
        "ventana: en ella aparecen los antecedentes y los consecuentes de la regla elegida, en verde si "
        "están activados y en rojo si no lo están, junto con su grado de activación, calculado a partir de "
        "los grados de los antecedentes y del operador And elegido, de modo que los resultados cambian al "
        "elegir el \"MÍNIMO\", el producto algebraico o el \"PRODUCTO DE EINSTEIN\"."), 240, 1920, 9615, 1095);
    Picture13 = new PictureView(p4);
    talvo::placeTwips(Picture13, 600, 3000, 8895, 3015);

    // Page 5: IMPLICACIÓN DIFUSA.
    QFrame *p5 = frame10[5];
    Label13[0] = text(p5, QStringLiteral(
        "Al pulsar sobre la pestaña IMPLICACIÓN DIFUSA nos encontraremos con una ventana similar a la "
        "existente en la parte inferior de esta presentación. Esta pestaña muestra cómo se obtienen los "
        "conjuntos difusos de salida a partir de los consecuentes activados por cada regla, del grado de "
        "activación de la regla y de la función de implicación elegida por el usuario. Al igual que la "
        "pestaña del grado de activación, la ventana se divide en tres partes."), 120, 240, 9735, 855);
    Label13[1] = text(p5, QStringLiteral(
        "1.- En la parte de la izquierda, como en el caso del grado de activación encontramos una columna "
        "con las etiquetas correspondientes a cada una de las reglas, que estará coloreada de color verde "
        "siempre y cuando el grado de activación de dicha regla sea distinto de 0. Si el grado es 0, la "
        "etiqueta de la regla aparece en rojo."), 120, 1200, 9735, 615);
    Label13[2] = text(p5, QStringLiteral(
        "2.- En la parte central encontramos los consecuentes que se activan con la regla seleccionada en "
        "cada momento en modo de botón de opción, para poder visualizar así cada consecuente por separado."),
        120, 1920, 9735, 615);
    Label13[3] = text(p5, QStringLiteral(
        "3.- Es en la parte de la derecha donde se muestra para la regla y el consecuente seleccionado el "
        "cálculo del conjunto difuso en función de la función de implicación elegida. Si la etiqueta del "
        "consecuente es crisp, el conjunto de salida también lo es: una barra a la altura del grado de "
        "activación. Si la etiqueta es triangular, el conjunto de salida es triangular con el producto "
        "algebraico y trapezoidal con el mínimo."), 120, 2400, 9735, 1095);
    Picture14 = new PictureView(p5);
    talvo::placeTwips(Picture14, 240, 3600, 9495, 2655);

    // Page 6: AGREGACIÓN/CONCRESIÓN.
    QFrame *p6 = frame10[6];
    Label14[0] = text(p6, QStringLiteral(
        " Al pulsar sobre la pestaña AGREGACIÓN/CONCRESIÓN nos encontramos con una ventana igual a la "
        "existente en la parte inferior de la pantalla, en la que se muestran todos los conjuntos obtenidos "
        "para las etiquetas lingüísticas en cada una de las reglas activadas y la salida crisp que se "
        "obtiene a partir de ellos con el método de concresión elegido. La ventana tiene dos partes."),
        360, 360, 9495, 975);
    Label14[2] = text(p6, QStringLiteral(
        "1.- En la parte izquierda se muestran las diferentes variables de salida existentes junto con el "
        "valor activado para cada una en cada momento. Son 6 salidas: VENTILACIÓN CENITAL DE PONIENTE, "
        "VENTILACIÓN CENITAL DE LEVANTE, VENTILACIÓN LATERAL DE PONIENTE, VENTILACIÓN LATERAL DE LEVANTE, "
        "NEBULIZACIÓN y PANTALLA TÉRMICA. Las ventilaciones toman valores de 0 a 100, el porcentaje de 90º "
        "que se abre la ventana, mientras que la nebulización y la pantalla térmica son actuadores de tipo "
        "todo o nada."), 360, 1320, 9495, 975);
    Label14[1] = text(p6, QStringLiteral(
        "2.- En La parte derecha de la ventana se muestran los conjuntos difusos de salida activados para "
        "la salida elegida, además se muestra el valor crisp de salida obtenido tras aplicar el método de "
        "concresión elegido. Las imágenes de esta página muestran los valores de la ventilación cenital de "
        "levante en un mismo instante cambiando solamente el método de concresión: con el \"Punto de Máximo "
        "Criterio\" la salida es el punto de mayor altura, mientras que con el \"PMC ponderado por la "
        "Altura\" se tienen en cuenta todos los conjuntos activados por las reglas."), 360, 2520, 9495, 975);
    Picture15 = new PictureView(p6);
    talvo::placeTwips(Picture15, 1080, 3600, 8055, 2775);

    // Page 7: SALIDAS.
    QFrame *p7 = frame10[7];
    Label15 = text(p7, QStringLiteral(
        "Por último, al pulsar sobre la pestaña SALIDAS, podemos observar de un modo gráfico sencillo el "
        "estado del invernadero en cada momento. La ventilación de poniente se dibuja a la izquierda del "
        "invernadero y la de levante a la derecha, y en la parte inferior de la ventana aparece el valor "
        "numérico de cada una de las salidas."), 720, 600, 8895, 975);
    Picture16 = new PictureView(p7);
    talvo::placeTwips(Picture16, 360, 1680, 9375, 2535);

    for (auto *l : findChildren<QLabel *>()) {
        if (l->font().pointSizeF() < 9)
            l->setFont(body);
        // A text set in the wider stand-in font takes a smaller size rather
        // than run out of its box. The label tries each size on itself, as its
        // wrapped height depends on it, and keeps the last one tried.
        if (!l->text().isEmpty()) {
            talvo::shrinkToFit(l->font(), 6.5, 0.25, [l](const QFont &f) {
                if (f != l->font())
                    l->setFont(f);
                return l->heightForWidth(l->width()) <= l->height();
            });
        }
    }

    Command4 = new QPushButton(QStringLiteral("Salir"), Frame9);
    talvo::placeTwips(Command4, 9720, 7320, 1215, 375);
    Timer1 = new QTimer(this);
    Timer1->setInterval(5000);

    connect(TabStrip2, &QTabBar::currentChanged, this, [this] { TabStrip2_Click(); });
    connect(TabStrip3, &QTabBar::currentChanged, this, [this] { TabStrip3_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });

    // Form Load.
    Frame9->show();
    TabStrip2_Click();
}

Form6::~Form6() = default;

PictureView *Form6::slideBox(int k) const
{
    switch (k) {
    case 3: return Picture12;
    case 4: return Picture13;
    case 5: return Picture14;
    case 6: return Picture15;
    case 7: return Picture16;
    default: return nullptr;
    }
}

void Form6::loadInto(PictureView *box, int n)
{
    const QString name = pictureName(n);
    QString error;
    const talvo::Picture p = talvo::loadPicture(name, &error);
    box->loadedName = name;
    box->setPicture(p.image);
    if (p.isNull()) {
        // The box stays empty; the user learns which picture is missing.
        if (Timer1->isActive())
            Timer1->stop();
        talvo::dialogs().message(error, QStringLiteral("Error"), talvo::MessageButtons::Ok,
                                 talvo::MessageIcon::Exclamation);
    }
}

void Form6::selectPage(int k)
{
    if (TabStrip2->currentIndex() == k - 1)
        TabStrip2_Click();
    else
        TabStrip2->setCurrentIndex(k - 1);
}

void Form6::selectSubPage(int j)
{
    if (TabStrip3->currentIndex() == j - 1)
        TabStrip3_Click();
    else
        TabStrip3->setCurrentIndex(j - 1);
}

void Form6::TabStrip2_Click()
{
    Timer1->stop();
    const int k = TabStrip2->currentIndex() + 1;
    for (int i = 1; i <= 7; ++i)
        frame10[size_t(i)]->setVisible(i == k);
    if (k == 2) {
        TabStrip3_Click();
    } else if (k >= 3 && k <= 7) {
        fase_presentacion = 0;
        Timer1->start();
        loadInto(slideBox(k), 2 * k);
    }
}

void Form6::TabStrip3_Click()
{
    const int j = TabStrip3->currentIndex() + 1;
    loadInto(Picture11, j);
    Label10->setText(subPageText(j));
}

void Form6::Timer1_Timer()
{
    for (int k = 3; k <= 7; ++k) {
        if (frame10[size_t(k)]->isHidden())
            continue;
        if (fase_presentacion == -1) {
            fase_presentacion = 0;
            loadInto(slideBox(k), 2 * k);
        } else if (fase_presentacion == 0) {
            fase_presentacion = -1;
            loadInto(slideBox(k), 2 * k + 1);
        }
    }
}

void Form6::Command4_Click()
{
    talvo::windows().unload(QStringLiteral("Form6"));
}
