// The file filters command: the "File Filters..." button and menu item.

#include "gui/window/KVWindow.h"

#include "gui/dialogs/dlgFilters.h"

namespace kv {

void KVWindow::btnFilters_Action() {
    if (!filtersDialog)
        filtersDialog = new dlgFilters(
            app, [this] { doDeferredRefresh(); }, this);
    filtersDialog->open();
}

void KVWindow::Filters_Action() {
    btnFilters_Action();
}

} // namespace kv
