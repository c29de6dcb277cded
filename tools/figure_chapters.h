// Each chapter's illustrations, added to the table of drawers by path.
#pragma once

#include "figures.h"

namespace talvo::tools::figures {

// Chapter 2: the membership functions, their formulas, crisp and fuzzy sets.
void addSetFigures(QHash<QString, Drawer> &d);
// Chapter 3: operations on fuzzy sets.
void addOperationFigures(QHash<QString, Drawer> &d);
// Chapters 4 and 6: fuzzy numbers and the defuzzifier.
void addDefuzzifierFigures(QHash<QString, Drawer> &d);
// Block diagrams of chapters 5, 6 and 7.
void addDiagramFigures(QHash<QString, Drawer> &d);
// The inference example, step by step.
void addInferenceFigures(QHash<QString, Drawer> &d);
// Possibility, necessity and compatibility.
void addComparisonFigures(QHash<QString, Drawer> &d);
// Fuzzifiers, the extension principle and tuning.
void addExampleFigures(QHash<QString, Drawer> &d);
// The cover's emblems and the portrait.
void addCoverFigures(QHash<QString, Drawer> &d);

} // namespace talvo::tools::figures
