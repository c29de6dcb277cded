#include "page_output.h"

#include <QtGlobal>

namespace talvo {

namespace {
// Until the program (or a test) installs an output, printing is a mistake of
// the caller: stop with a message rather than print nowhere.
class NoPageOutput : public PageOutput {
public:
    bool begin(const QString &documentName, int, const QString &, QString *) override
    {
        qFatal("No page output is installed (setPageOutput) for \"%s\"", qPrintable(documentName));
        return false;
    }
    void drawText(double, double, const QString &, const QFont &) override { missing(); }
    void drawPicture(double, double, double, double, const QImage &) override { missing(); }
    void newPage() override { missing(); }
    bool end(QString *) override
    {
        missing();
        return false;
    }

private:
    static void missing() { qFatal("No page output is installed (setPageOutput)"); }
};

std::shared_ptr<PageOutput> &current()
{
    static std::shared_ptr<PageOutput> p = std::make_shared<NoPageOutput>();
    return p;
}
} // namespace

PageOutput &pageOutput()
{
    return *current();
}

void setPageOutput(std::shared_ptr<PageOutput> p)
{
    current() = p ? std::move(p) : std::make_shared<NoPageOutput>();
}

} // namespace talvo
