// The search window's results as the message list shows them.
#pragma once

class TFrmApp;
class TtwMailbox;

// Opens as the Search folder's row opens (the tree marks it, the list shows
// over any view such as Today); shown already, the results load again.
void ShowSearchResults(TtwMailbox* results, TFrmApp* frame);
