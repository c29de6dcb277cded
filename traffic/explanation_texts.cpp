/*
 * Holds one table of every text on the traffic window's explanation pages. Each row gives its
 * panel, its box in twips within that panel, whether it is a heading, its UTF-8 text and an
 * optional UTF-8 tool tip. The rows of each panel are contiguous and in the order the window
 * places them. The window's placeTexts walks the whole table once per panel and makes one label
 * for each row of that panel. A numbered point takes two rows: the number in a 240-twip box, and
 * its text starting 240 twips to the right. Only the Inputs and Results panels use headings.
 */
#include "explanation_texts.h"

namespace talvo::traffic {

// Returns a reference to a function-local static, which is built on the first call and kept until
// the program ends. Callers may keep the reference or walk it many times. Since C++11 that first
// build runs only once, even if two threads call at the same moment. Nothing changes the table
// after it is built.
const std::vector<ExplanationText> &explanationTexts()
{
    using P = ExplanationPanel;
    // Fields, in order: panel, left, top, width, height, heading, text, tool tip. Rows of a panel
    // stack by their tops. In the Introduction, "1.-" sits at top 1080 with a text 720 high, so
    // the next point starts at 1080 + 720 = 1800. Its text is 840 high, so the following paragraph
    // starts at 2640. A number at left 240 and 240 wide puts its text at 480, and 6735 wide. That
    // ends at 7215, the same right edge as the paragraph at 240 with width 6975. Only one row, the
    // third Introduction variable, has a tool tip.
    static const std::vector<ExplanationText> texts = {
        {P::Introduction, 240, 360, 6975, 720, false,
         "El objetivo de un controlador de tráfico en una intersección es reducir al mínimo el "
         "tiempo de espera de los coches y la longitud de las colas. Para conseguirlo se pueden "
         "seguir distintas políticas:",
         nullptr},
        {P::Introduction, 240, 1080, 240, 240, false, "1.-", nullptr},
        {P::Introduction, 480, 1080, 6735, 720, false,
         "SISTEMAS DE TIEMPO FIJO: se elaboran planes para varios periodos del día, que se "
         "aplican a ciegas durante ellos; hay que actualizarlos cuando cambian las condiciones "
         "del tráfico.",
         nullptr},
        {P::Introduction, 240, 1800, 240, 240, false, "2.-", nullptr},
        {P::Introduction, 480, 1800, 6735, 840, false,
         "SISTEMAS DINÁMICOS: el sistema de control genera el plan a partir del estado actual del "
         "sistema controlado y lo actualiza continuamente, para lo que necesita sensores que "
         "midan el tráfico.",
         nullptr},
        {P::Introduction, 240, 2640, 6975, 600, false,
         "Un estudio de 1977 demostró que un controlador difuso consigue tiempos de espera "
         "menores que cualquier otro controlador convencional (no difuso).",
         nullptr},
        {P::Introduction, 240, 3240, 6975, 360, false,
         "       En un controlador de tráfico encontraremos las siguientes variables:", nullptr},
        {P::Introduction, 1200, 3600, 6000, 360, false, "1.-   Ritmo de llegada de coches, variable de entrada.",
         nullptr},
        {P::Introduction, 1200, 3960, 6000, 360, false, "2.-   Longitud de la cola, variable de entrada.", nullptr},
        {P::Introduction, 1200, 4320, 6000, 360, false,
         "3.-   Tiempo de la fase verde del semáforo, variable de salida.",
         "Estas casillas expresan el tiempo medio que cada coche ha estado parado en un "
         "semáforo: Tiempo Medio en Cola"},
        {P::BlockDiagram, 720, 360, 6615, 360, false,
         "1.-   SENSORES: Para detectar el paso de cada vehiculo a la entrada y salida de la "
         "calle.",
         nullptr},
        {P::BlockDiagram, 720, 720, 6615, 360, false,
         "2.-   ESTIMADOR: calcula el ritmo de llegada y la longitud de la cola.", nullptr},
        {P::BlockDiagram, 720, 1080, 240, 240, false, "3.-", nullptr},
        {P::BlockDiagram, 960, 1080, 6375, 480, false,
         "CONTROLADOR DE LÓGICA DIFUSA (FLC): Determina la duración de la fase verde de cada "
         "semáforo.",
         nullptr},
        {P::BlockDiagram, 720, 1560, 240, 240, false, "4.-", nullptr},
        {P::BlockDiagram, 960, 1560, 6375, 480, false,
         "MÁQUINA DE ESTADOS:  Controla la secuencia de estados por los que debe pasar el "
         "controlador.",
         nullptr},
        {P::BlockDiagram, 720, 2040, 240, 240, false, "5.-", nullptr},
        {P::BlockDiagram, 960, 2040, 6375, 480, false,
         "MÓDULO ADAPTATIVO: Cambia las carácteristicas del controlador para ajustar su "
         "ejecución.",
         nullptr},
        {P::BlockDiagram, 720, 2520, 6615, 360, false,
         "6.- INTERFAZ CON LOS SEMÁFOROS: Circuitos para encender/apagar las luces.", nullptr},
        {P::InputVariables, 480, 120, 3480, 240, false, "Ritmo de llegada de la calle horizontal:", nullptr},
        {P::InputVariables, 3960, 120, 3240, 240, false, "Ritmo de llegada de la calle vertical:", nullptr},
        {P::InputVariables, 960, 2280, 2640, 240, false, "Cola de la calle horizontal:", nullptr},
        {P::InputVariables, 4440, 2280, 2760, 240, false, "Cola de la calle vertical:", nullptr},
        {P::RuleSets, 480, 120, 6600, 240, false,
         "Se han utilizado dos conjuntos de relgas para implementar este sistema:", nullptr},
        {P::RuleSets, 120, 360, 7000, 480, false,
         "El primero toma como antecedentes los ritmos de llegada de las dos calles y como "
         "consecuente el tiempo en verde del semáforo de la calle horizontal:",
         nullptr},
        {P::RuleSets, 120, 2280, 7000, 600, false,
         "El segundo toma como antecedentes las longitudes de las colas y como consecuente la "
         "\"diferencia de colas\", que difumina los conjuntos obtenidos con el primero según la "
         "importancia que se le dé en el módulo adaptativo:",
         nullptr},
        {P::OutputVariables, 240, 120, 6735, 720, false,
         "Según el valor de la importancia de la longitud de las colas en el módulo adaptativo, "
         "para el tiempo en verde del semáforo de la calle horizontal resultan los siguientes "
         "conjuntos difusos:",
         nullptr},
        {P::Specifications, 120, 240, 7200, 360, false,
         "El controlador difuso de tráfico simulado cumple las siguientes especificaciones:", nullptr},
        {P::Inputs, 1200, 120, 4000, 300, true, "RITMO DE ENTRADA", nullptr},
        {P::Inputs, 360, 480, 6500, 480, false,
         "El ritmo de llegada de coches de cada calle puede ir de 0 a 10 coches por minuto.", nullptr},
        {P::Inputs, 1200, 960, 4000, 300, true, "COLA", nullptr},
        {P::Inputs, 360, 1320, 6500, 480, false,
         "El tamaño de las calles limita la cola a 15 coches en la calle horizontal y a 12 "
         "coches en la calle vertical.",
         nullptr},
        {P::StateMachine, 0, 120, 6900, 480, false,
         "Se ha fijado una secuencia de estados de los semáforos con las siguientes "
         "especificaciones:",
         nullptr},
        {P::StateMachine, 360, 600, 6500, 360, false, "---  El tiempo de un ciclo completo será de 60 segundos",
         nullptr},
        {P::StateMachine, 360, 960, 6500, 360, false,
         "---  Los semaforos estarán en Naranja un tiempo fijo de 3 segundos.", nullptr},
        {P::StateMachine, 360, 1320, 240, 240, false, "--- ", nullptr},
        {P::StateMachine, 600, 1320, 6300, 720, false,
         "Los semáforos inferior e izquierdo (SNC 1 y SNC 2) no tienen control y sus tiempos son "
         "fijos: 27 segundos en verde y 30 segundos en rojo.",
         nullptr},
        {P::StateMachine, 360, 2040, 240, 240, false, "--- ", nullptr},
        {P::StateMachine, 600, 2040, 6300, 480, false,
         "Las condiciones iniciales de SC 1 y SC 2 son iguales a las de los semáforos no "
         "controlados.",
         nullptr},
        {P::StateMachine, 360, 2520, 240, 240, false, "--- ", nullptr},
        {P::StateMachine, 600, 2520, 6300, 480, false,
         "A partir del primer ciclo, el FLC estima la duración de cada fase de SC 1 y SC 2.", nullptr},
        {P::Controller, 0, 120, 6900, 720, false,
         "Al final de cada ciclo el controlador de lógica difusa estima la duración de cada fase "
         "de cada semáforo para el ciclo siguiente, a partir de las variables de entrada y de las "
         "variables del módulo adaptativo.",
         nullptr},
        {P::Controller, 0, 840, 6900, 480, false,
         "Con estos cálculos se obtiene la fase verde de SC 1; las demás fases se deducen de "
         "ella:",
         nullptr},
        {P::Controller, 0, 1320, 6900, 720, false,
         "La fase roja de SC 1 es el tiempo del ciclo (60 segundos) menos la fase verde recién "
         "calculada y la fase naranja (3 segundos).",
         nullptr},
        {P::Controller, 0, 2040, 6900, 480, false,
         "La fase verde de SC 2 es la fase roja de SC 1 menos la fase naranja.", nullptr},
        {P::Controller, 0, 2520, 6900, 600, false,
         "La fase roja de SC 2 se calcula como la de SC 1, una vez conocida la fase verde de "
         "SC 2.",
         nullptr},
        {P::AdaptiveModule, 360, 240, 6500, 840, false,
         "El módulo adaptativo permite fijar desde fuera la importancia de las colas, de modo que "
         "el sistema cambia su comportamiento según la prioridad que se les dé.",
         nullptr},
        {P::AdaptiveModule, 360, 1080, 6500, 1200, false,
         "La diferencia de las colas se usa para difuminar los conjuntos difusos obtenidos para la "
         "fase verde de SC 1, tanto más cuanto mayor es su importancia, como muestra la página "
         "de Variables.",
         nullptr},
        {P::Results, 120, 0, 6800, 600, false,
         "Para medir la eficacia del controlador difuso se compara con un controlador de tiempo "
         "fijo mediante los siguientes conceptos:",
         nullptr},
        {P::Results, 1200, 600, 5000, 300, true, "MCC (Media de Coches en Cola)", nullptr},
        {P::Results, 120, 960, 6800, 360, false,
         "Número medio de coches que se han parado en el semáforo en cada ciclo.", nullptr},
        {P::Results, 1200, 1320, 5000, 300, true, "TMC (Tiempo Medio en Cola)", nullptr},
        {P::Results, 120, 1680, 6800, 360, false,
         "Tiempo medio que cada coche ha estado parado en la cola del semáforo.", nullptr},
        {P::Results, 1200, 2040, 5000, 300, true, "CNP (Media de Coches que No Paran)", nullptr},
        {P::Results, 120, 2400, 6800, 360, false,
         "Número medio de coches que han pasado el semáforo sin pararse en cada ciclo.", nullptr},
    };
    // Every call returns the same object, so the rows, and with them the order of labels in each
    // panel, are the same on every call.
    return texts;
}

} // namespace talvo::traffic
