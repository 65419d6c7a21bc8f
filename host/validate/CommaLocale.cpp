/*
 * Tries a list of locale names until one is accepted and its decimal point really is a comma, and
 * puts the "C" locale back when the object goes. If no name fits, the process stays in "C" and
 * chosen stays empty.
 */
#include "validate/CommaLocale.h"

#include <clocale>
#include <locale>

namespace vl::host::validate {
namespace {

const char* const candidates[] = {
#if defined(_WIN32)
    "German",      "German_Germany.1252", "de-DE",       "French",      "fr-FR",
#endif
    "de_DE.UTF-8", "de_DE.utf8",          "de_DE",       "fr_FR.UTF-8", "fr_FR.utf8",
    "nl_NL.UTF-8", "es_ES.UTF-8",         "it_IT.UTF-8", "pt_BR.UTF-8", "ru_RU.UTF-8"};

bool commaDecimal() {
    const std::lconv* conventions = std::localeconv();
    return conventions && conventions->decimal_point && conventions->decimal_point[0] == ',';
}

} // namespace

CommaLocale::CommaLocale() {
    for (const char* name : candidates) {
        try {
            std::locale::global(std::locale(name)); // sets the C locale by the same name as well
            cpp = true;
        } catch (const std::exception&) {
            cpp = false;
        }
        // Where the C++ library refuses a name, the C locale alone may still take it.
        if (!cpp && !std::setlocale(LC_ALL, name)) continue;
        if (commaDecimal()) {
            chosen = name;
            return;
        }
        std::setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
    }
    // The last name tried may have left this true although its locale was undone.
    cpp = false;
}

CommaLocale::~CommaLocale() {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
}

} // namespace vl::host::validate
