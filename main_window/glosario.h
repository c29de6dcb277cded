// The glossary and the references as the main window offers them: the terms
// grouped by initial letter for the letter menus, the alphabetical order of
// the sorted lists, the data files they come from, and the places (twips) of
// the per-page lists and the definition box.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace talvo::main_window::glosario {

// The letters of the Términos menu, in menu order: A to N, Ñ, O to Z.
constexpr int kLetras = 27;
QString letra(int indice);

// The letter submenu a glossary entry belongs to (0 for A ... 14 for Ñ ...
// 26 for Z), by glossaryLetter(): an accented capital vowel stands with its
// plain letter; -1 when it starts with anything else (a lower-case letter, a
// digit, a blank) or is empty.
int indiceLetra(const QString &entrada);

// The order of a sorted list box: alphabetical in the user's locale (Spanish
// when the system names none), letter case ignored; entries that compare
// equal keep their order.
QStringList ordenAlfabetico(QStringList entradas);

// The sorted terms shared out among the 27 letters, each letter's terms in
// the order given.
std::array<QStringList, kLetras> porLetra(const QStringList &ordenados);

// The data files, as the program names them.
QString listaTerminos();               // every glossary term
QString listaReferencias();            // every reference name
QString terminosPagina(int pagina);    // the terms of one page
QString referenciasPagina(int pagina); // the references of one page
QString definicionTermino(const QString &nombre);
QString textoReferencia(const QString &nombre);

// Where the two per-page lists and the definition box stand on the main
// window, in twips. The lists open upwards from their buttons on the status
// bar; the box opens above the list last opened, or centred on the page area
// when the Herramientas menu was opened.
struct Disposicion {
    static constexpr float kBarraTop = 7620;     // top edge of the status bar
    static constexpr float kAlturaEntrada = 330; // height of one list entry
    static constexpr float kList1Width = 6255, kList3Width = 2295;
    static constexpr float kTextWidth = 8415, kText1Height = 1935, kText2Height = 390;
    static constexpr float kCommand7Width = 1455, kCommand7Height = 375;

    float list1Left = 1440, list1Top = kBarraTop, list1Height = 0;
    float list3Left = 3015, list3Top = kBarraTop, list3Height = 0;
    float text1Left = 1440, text1Top = 0;
    float text2Left = 1440, text2Top = 0;
    float command7Left = 0, command7Top = 0;

    // Start-up: the box's left edges from the "Términos" list.
    void alinea(float list1Left_, float list3Left_);
    // A list of `entradas1` terms and one of `entradas3` references.
    void dimensionaListas(int entradas1, int entradas3);
    // The box just above the term list (1) or the reference list (3).
    void sobreLista(int lista);
    // The box centred vertically on the page area.
    void centraEn(float areaTop, float areaHeight);
    // The name bar on the text box, the button inside its lower part.
    void abreCaja();
};

} // namespace talvo::main_window::glosario
