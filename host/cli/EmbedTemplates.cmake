# cmake -DTEMPLATES=dir -DOUTPUT=file.cpp -P EmbedTemplates.cmake: the files of a new module project, as
# `vlhost new` writes them, compiled into vlhost. Each TEMPLATES/X.in becomes an entry named X, its text
# held whole in a raw string literal.
file(GLOB templates RELATIVE ${TEMPLATES} ${TEMPLATES}/*.in)
list(SORT templates)
set(entries "")
foreach(template ${templates})
  file(READ ${TEMPLATES}/${template} text)
  string(REGEX REPLACE "\\.in$" "" name ${template})
  string(APPEND entries "        {\"${name}\", R\"vltemplate(${text})vltemplate\"},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Made from host/cli/templates/ by EmbedTemplates.cmake at build time: do not edit.
#include \"cli/ProjectTemplates.h\"

namespace vl::host::cli {

const std::vector<ProjectTemplate>& projectTemplates() {
    static const std::vector<ProjectTemplate> templates{
${entries}    };
    return templates;
}

} // namespace vl::host::cli
")
# Written only when it changes, so that vlhost is not linked again for nothing.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
