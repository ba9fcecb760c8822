// The "Filtering expression" dialog of the prefilter: the labels of the
// columns above an edit box and OK/Cancel. The person types a condition, or
// clicks a label: the dialog asks for an operator and a value and, from the
// second term on, for "and" or "or", and appends the term. Every question
// goes through the dialog seam, so tests answer it as a person would.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace strandix {

// The comparison operators and connectors, in the order of their lists.
extern const QStringList kPrefilterOperators;
extern const QStringList kPrefilterConnectors;

struct TPrefilterColumns {
  // One label per column, in column order; equal labels are fine.
  QStringList labels;
  // The term of a click on the label in row column with the chosen operator
  // and typed value; raises EStrandixError for a value the column's type
  // cannot take.
  std::function<QString(int column, const QString& op, const QString& value)> term;
  bool showHint = true;
};

// Shows the dialog; the confirmed expression, or empty after Cancel or with
// an empty box.
QString AskPrefilterExpression(const TPrefilterColumns& columns);

}  // namespace strandix
