// The markup reader of the geometry texts: the base reader's keywords and the figures
// '_arc', '_ray', 'line', 'segm' and 'sqrt' (EmbedRaveraziObj.h). The academy's and the
// angles maze's readers derive from it; a module installs one as its text environment's
// reader (CTextEnvironment::SetReader).
#pragma once
#include "widgets/text/EmbedRead.h"

class EmbedRaveraziReader : public EmbedRead {
 public:
  // The base reader first (1 when it knew the keyword); else a figure's keyword makes the
  // figure, parses it and places it (1); any other keyword answers 0.
  int ReadTag(CTextBuffer& text, LONG& position, const CTextBuffer& field) override;

  // The empty figure of a keyword; null for any other.
  static std::unique_ptr<EmbedObj> MakeFigure(FourCharCode keyword);
};
