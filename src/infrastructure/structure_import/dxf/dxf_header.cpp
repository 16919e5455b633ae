/*
 * Gathers the header's variables into one map in a single pass, then fills the fields by looking
 * up fixed names in it. Custom properties share that map with the ordinary variables, so the first
 * entry under a name wins across both kinds. A name that never occurs yields an empty text, and
 * the unit is derived from whatever text was found.
 */
#include "dxf_header.h"

#include "group_code_categories.h"

#include <QHash>

namespace orbilume::infrastructure {

DxfHeader DxfHeader::parse(const GroupCodeCategories &categories)
{
    const auto range = categories.header;
    // The pair after a variable holds its value; a variable given twice keeps
    // its first value.
    const auto valueAt = [&](qsizetype pair) {
        // A name at the very end of the section gets an empty value instead of a pair of the next
        // section.
        return pair < range.end ? categories.value(pair) : QString();
    };
    QHash<QString, QString> variables;
    for (qsizetype pair = range.begin; pair < range.end; ++pair) {
        if (categories.code(pair) != 9) {
            continue;
        }
        if (categories.rawValue(pair) == "$CUSTOMPROPERTYTAG") {
            // "$CUSTOMPROPERTYTAG" <name> "$CUSTOMPROPERTY" <value>
            const QString name = valueAt(pair + 1);
            if (!variables.contains(name)) {
                // With the tag at pair 10, the name is pair 11 and the value pair 13.
                variables.insert(name, valueAt(pair + 3));
            }
            continue;
        }
        const QString name = categories.value(pair);
        if (!variables.contains(name)) {
            variables.insert(name, valueAt(pair + 1));
        }
    }
    DxfHeader header;
    header.author = variables.value(QStringLiteral("$AUTHOR"));
    header.drawingVersion = variables.value(QStringLiteral("$ACADVER"));
    header.projectNumber = variables.value(QStringLiteral("Projectnumber"));
    header.projectName = variables.value(QStringLiteral("Projectname"));
    header.floor = variables.value(QStringLiteral("Floor"));
    header.description = variables.value(QStringLiteral("Description"));
    header.unit = domain::findLinearDimensionUnit(variables.value(QStringLiteral("$INSUNITS")));
    return header;
}

} // namespace orbilume::infrastructure
