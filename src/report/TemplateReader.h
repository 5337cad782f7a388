#pragma once

// Reading the text of a report template into its model.

#include "report/TemplateModel.h"

#include <QByteArray>
#include <QString>

namespace vx9::report {

// Reads a template text; raises vx9::Error with the line and the reason,
// worded for the file named nameForMessages.
ReportTemplate readTemplate(const QByteArray &text, const QString &nameForMessages);

// The message of a template that is not valid, for errors found after reading.
QString templateErrorMessage(const QString &nameForMessages, int line, const QString &reason);

} // namespace vx9::report
