// The lookup section of a record edit form for a reference, found by its
// dependent field as a person finds it by its caption.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>

#include "components/editing/EditForm.h"
#include "components/editing/LookupSection.h"

namespace strandix {

// The section whose reference has the one dependent field depField; a
// failure of the test, and null, when the form has none.
inline TLookupSection* SectionOf(const TEditForm* form, const char* depField) {
  for (TLookupSection* s : form->Sections())
    if (s->DepFields() == QStringList{QString::fromLatin1(depField)}) return s;
  ADD_FAILURE() << "no section for " << depField;
  return nullptr;
}

}  // namespace strandix
