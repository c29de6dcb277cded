/*
 * Prepares the program before its first window opens. Process-wide services are installed first,
 * and then each folder makes its windows known to the registry. The greenhouse windows are
 * registered with a stage collection that the rule-view and output folders have filled first.
 */
#include "program.h"

#include "app/dialogs/dialogs.h"
#include "app/dialogs/launcher.h"
#include "app/basics/numeric.h"
#include "app/printing/printer_output.h"
#include "app/pictures/fonts.h"
#include "app/windows/startup.h"

#include "editor/editor_windows.h"
#include "greenhouse/controller/greenhouse_windows.h"
#include "greenhouse/outputs/outputs_stages.h"
#include "greenhouse/rule_views/rule_views_stages.h"
#include "main_window/main_window_windows.h"
#include "students/students_windows.h"
#include "traffic/traffic_windows.h"

namespace talvo {

void prepareProgram(const QString &folder, std::shared_ptr<Dialogs> dialogs)
{
    reportFileSizeLimitAsError();
    // Data files are addressed relative to the program's own folder.
    enterProgramFolder(folder);
    installFontSubstitutions();
    installSpanishTranslations();
    // Seeded from the clock, so separate runs do not repeat one sequence.
    RandomSource::instance().seedFromClock();
    setDialogs(std::move(dialogs));
    showKeptCopyNotices();
    setLauncher(std::make_shared<ProcessLauncher>());
    setPageOutput(std::make_shared<PrinterOutput>());

    // Every window of the program is made known here.
    main_window::registerMainWindows();
    students::registerStudentsWindows();
    // A local collection: both stage folders add to it before it is handed to the greenhouse
    // registration.
    greenhouse::GreenhouseStages greenhouseStages;
    greenhouse::addRuleViewStages(greenhouseStages);
    greenhouse::addOutputStages(greenhouseStages);
    greenhouse::registerGreenhouseWindows(greenhouseStages);
    traffic::registerTrafficWindows();
    editor::registerEditorWindows();
}

} // namespace talvo
