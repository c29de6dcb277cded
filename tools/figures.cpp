// The table of every illustration the generator draws, one part per chapter
// (figures_*.cpp), and formulas set from HTML.
#include "figures.h"

#include "figure_chapters.h"
#include "figure_kit.h"

#include <QRegularExpression>

namespace talvo::tools {

QImage formulaPicture(const QString &html, QSize size)
{
    // "<!-- izquierda libre: N -->" keeps the left N pixels white, for a
    // picture that a page covers partly with a text.
    static const QRegularExpression leftFree(QStringLiteral("^\\s*<!--\\s*izquierda libre\\s*:\\s*(\\d+)\\s*-->"));
    const auto m = leftFree.match(html);
    const int free = m.hasMatch() ? std::min(m.captured(1).toInt(), size.width() - 20) : 0;
    if (free == 0)
        return figures::htmlFormula(html, size);
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.drawImage(free, 0, figures::htmlFormula(html.mid(m.capturedLength()), QSize(size.width() - free, size.height())));
    p.end();
    return image;
}

const QHash<QString, Drawer> &figureDrawers()
{
    static const QHash<QString, Drawer> drawers = [] {
        QHash<QString, Drawer> d;
        figures::addCoverFigures(d);
        figures::addSetFigures(d);
        figures::addOperationFigures(d);
        figures::addDefuzzifierFigures(d);
        figures::addComparisonFigures(d);
        figures::addInferenceFigures(d);
        figures::addExampleFigures(d);
        figures::addDiagramFigures(d);
        return d;
    }();
    return drawers;
}

} // namespace talvo::tools
