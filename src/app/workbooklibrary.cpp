// The window module's libxlsxwriter, loaded when the first workbook is
// written: the window starts without the library and the libcrypto it
// brings. The model's workbook calls these, which call the library's own.
// The module keeps them local (cmake/windowmodule.map).
#include <xlsxwriter.h>

#include <dlfcn.h>

namespace {
void* library() {
    static void* const handle = ::dlopen("libxlsxwriter.so." LXW_SOVERSION, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// The library's function `name`, typed as its declaration; nullptr when the
// library cannot be loaded.
template <typename F>
F real(const char* name) {
    void* handle = library();
    return handle ? reinterpret_cast<F>(::dlsym(handle, name)) : nullptr;
}
} // namespace

// Each forwards to the library's function of its name, found once.
#define MIRAWEN_XLSX_REAL(name) static const auto f = real<decltype(&::name)>(#name)

extern "C" {

// Without the library there is no workbook: the caller reports that, and
// calls nothing else.
lxw_workbook* workbook_new_opt(const char* filename, lxw_workbook_options* options) {
    MIRAWEN_XLSX_REAL(workbook_new_opt);
    return f ? f(filename, options) : nullptr;
}

lxw_worksheet* workbook_add_worksheet(lxw_workbook* workbook, const char* sheetname) {
    MIRAWEN_XLSX_REAL(workbook_add_worksheet);
    return f(workbook, sheetname);
}

lxw_format* workbook_add_format(lxw_workbook* workbook) {
    MIRAWEN_XLSX_REAL(workbook_add_format);
    return f(workbook);
}

lxw_error workbook_set_properties(lxw_workbook* workbook, lxw_doc_properties* properties) {
    MIRAWEN_XLSX_REAL(workbook_set_properties);
    return f(workbook, properties);
}

lxw_error workbook_close(lxw_workbook* workbook) {
    MIRAWEN_XLSX_REAL(workbook_close);
    return f(workbook);
}

void format_set_bold(lxw_format* format) {
    MIRAWEN_XLSX_REAL(format_set_bold);
    f(format);
}

void format_set_num_format(lxw_format* format, const char* num_format) {
    MIRAWEN_XLSX_REAL(format_set_num_format);
    f(format, num_format);
}

lxw_error worksheet_write_number(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, double number,
                                 lxw_format* format) {
    MIRAWEN_XLSX_REAL(worksheet_write_number);
    return f(worksheet, row, col, number, format);
}

lxw_error worksheet_write_string(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* string,
                                 lxw_format* format) {
    MIRAWEN_XLSX_REAL(worksheet_write_string);
    return f(worksheet, row, col, string, format);
}

lxw_error worksheet_set_column(lxw_worksheet* worksheet, lxw_col_t first_col, lxw_col_t last_col, double width,
                               lxw_format* format) {
    MIRAWEN_XLSX_REAL(worksheet_set_column);
    return f(worksheet, first_col, last_col, width, format);
}

void worksheet_freeze_panes(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col) {
    MIRAWEN_XLSX_REAL(worksheet_freeze_panes);
    f(worksheet, row, col);
}

char* lxw_strerror(lxw_error error_num) {
    MIRAWEN_XLSX_REAL(lxw_strerror);
    return f(error_num);
}

} // extern "C"
