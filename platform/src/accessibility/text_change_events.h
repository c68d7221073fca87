// The toolkit's own news of a change in a field's or memo's text (typed,
// deleted, pasted) gives the change's place in UTF-16 units; screen readers
// count characters. The layer passes such news on with the place counted in
// characters, as its text interface counts. A field's own news while the
// focus moves goes out after the news of the focus (focus_news.h).
#pragma once

namespace qzt38::vcl::accessibility {

// Puts the layer between the toolkit's accessibility news and the screen
// readers; once is enough, later calls change nothing.
void CountChangesInCharacters();

}  // namespace qzt38::vcl::accessibility
