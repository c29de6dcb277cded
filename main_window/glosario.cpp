/*
 * Maps glossary entries to the 27 letter submenus, sorts entry lists in a locale-aware order,
 * names the glossary and reference data files, and computes where the per-page lists and the
 * definition box stand. Disposicion keeps shared state: dimensionaListas sets the list tops that
 * sobreLista reads, and sobreLista or centraEn sets text1Top, which abreCaja then builds on.
 */
#include "glosario.h"

#include "app/basics/glossary_letter.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace talvo::main_window::glosario {

namespace {
// A single shared string whose positions are the submenu indices, so Ñ sits at 14 between N and O.
const QString &letras()
{
    static const QString l = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");
    return l;
}
} // namespace

QString letra(int indice)
{
    // An index past 26 gives an empty string, since mid finds no character there.
    return letras().mid(indice, 1);
}

int indiceLetra(const QString &entrada)
{
    const QString l = glossaryLetter(entrada);
    // A letter that glossaryLetter returns but that is not in the table also gives -1, through
    // indexOf.
    return l.isEmpty() ? -1 : int(letras().indexOf(l, 0, Qt::CaseSensitive));
}

QStringList ordenAlfabetico(QStringList entradas)
{
    // Without a user locale (the bare "C" one) the program's own language
    // orders the lists, so that accented initials stand with their letter.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::Spanish, QLocale::Spain);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // stable_sort keeps entries that the collator finds equal (for example two that differ only in
    // case) in their incoming order.
    std::stable_sort(entradas.begin(), entradas.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return entradas;
}

std::array<QStringList, kLetras> porLetra(const QStringList &ordenados)
{
    std::array<QStringList, kLetras> grupos;
    for (const QString &e : ordenados) {
        const int i = indiceLetra(e);
        // Entries with no letter (-1) are dropped, so the groups together can hold fewer entries
        // than the input.
        if (i >= 0)
            grupos[i].append(e);
    }
    return grupos;
}

QString listaTerminos()
{
    return QStringLiteral("Herramientas\\glosario\\glosario.txt");
}

QString listaReferencias()
{
    return QStringLiteral("Herramientas\\bibliografia\\bibliografia.txt");
}

QString terminosPagina(int pagina)
{
    return QStringLiteral("Herramientas\\glosario\\terminos_pagina_%1.txt").arg(pagina);
}

QString referenciasPagina(int pagina)
{
    return QStringLiteral("Herramientas\\bibliografia\\biblio_pagina_%1.txt").arg(pagina);
}

QString definicionTermino(const QString &nombre)
{
    return QStringLiteral("Herramientas\\glosario\\Termino_") + nombre + QStringLiteral(".txt");
}

QString textoReferencia(const QString &nombre)
{
    return QStringLiteral("Herramientas\\bibliografia\\Biblio_") + nombre + QStringLiteral(".txt");
}

void Disposicion::alinea(float list1Left_, float list3Left_)
{
    list1Left = list1Left_;
    list3Left = list3Left_;
    list1Top = kBarraTop - list1Height;
    text1Left = list1Left;
    text2Left = text1Left;
    // The button is centred under the box's width: (8415 - 1455) / 2 = 3480 twips right of
    // text1Left.
    command7Left = text1Left + (kTextWidth - kCommand7Width) / 2;
}

void Disposicion::dimensionaListas(int entradas1, int entradas3)
{
    // Example: 5 terms give a height of 1650, so the list's top is 7620 - 1650 = 5970 and it ends
    // on the status bar.
    list1Height = float(entradas1) * kAlturaEntrada;
    list1Top = kBarraTop - list1Height;
    list3Height = float(entradas3) * kAlturaEntrada;
    list3Top = kBarraTop - list3Height;
}

void Disposicion::sobreLista(int lista)
{
    // Any value other than 3 selects the term list.
    text1Top = (lista == 3 ? list3Top : list1Top) - kText1Height;
}

void Disposicion::centraEn(float areaTop, float areaHeight)
{
    text1Top = areaTop + (areaHeight - kText1Height) / 2;
    text2Top = text1Top - kText2Height;
}

void Disposicion::abreCaja()
{
    text2Top = text1Top - kText2Height;
    // The button's top is 1.5 button heights (562.5 twips) above the box's lower edge, so it sits
    // inside the box.
    command7Top = text1Top + kText1Height - 1.5f * kCommand7Height;
}

} // namespace talvo::main_window::glosario
