#pragma once

class QWidget;

namespace vx9 {

class DataSource;
class TEditorPage;

// The two forms of the declaration of correspondence: by a professional
// ("Perito") or by the technical manager of the installing firm ("Ing").
// Both edit the one TRispondenza record and share most of their lines.
enum class RispondenzaVariant { Perito, Ing };

// Fills the page with the form of the declaration of correspondence, every
// control bound to `source` (the frame's TRispondenza source) and named as on
// the other form pages: "ed" + field for edit boxes (the date too), "cb" +
// field for check boxes. The check boxes are plain: a click changes its own
// field only.
void buildRispondenzaForm(TEditorPage &page, DataSource *source, RispondenzaVariant variant);

} // namespace vx9
