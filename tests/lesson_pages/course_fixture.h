// A small course tree for window tests: a title list with section numbers and
// a picture for every file the page builders name, each of a known size.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace talvo::test {
class TempWorkDir;

// The title of page p in the fixture ("2.3.- Página 17" style, the section
// number before the first "-").
QString fixtureTitle(int page);

// Every picture file named by the page builders for pages 0 to 150, as named.
QStringList namedPictures();

// The natural size (pixels) the fixture gives a picture.
QSize fixturePictureSize(const QString &name);

// Writes titles and pictures into `dir`. `titles` limits the title list to
// its first fields (-1: all 151).
void writeCourseFixture(const TempWorkDir &dir, int titles = -1);

} // namespace talvo::test
