// The pages of a PDF document, found by walking its page tree from the
// catalog's /Pages through the /Kids arrays, without recursion and visiting
// each object once, so the tree's /Count is never trusted and a tree that
// lists itself, or lists a node twice, gives each reachable page once, in
// document order. A node is a page when its /Type is /Page, an inner node
// when it has /Kids, and a page again when it is a dictionary without
// /Kids whatever its /Type says (a damaged /Type such as /Pa#00ge), as
// pdftotext reads it; anything else a tree lists is skipped. The /Parent
// entries of the objects met are checked for a loop, which some of the
// library's own lookups would follow without end.
#ifndef TESSARIN_TS_PDF_PAGE_TREE_H
#define TESSARIN_TS_PDF_PAGE_TREE_H

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

namespace PoDoFo {
class PdfMemDocument;
class PdfObject;
class PdfPage;
}  // namespace PoDoFo

namespace halvorn {

class TS_PDFPageTree {
public:
    // `strays`: when the tree is cut (no root, no page, or kids that stand
    // for no object), the pages the file holds that the tree does not
    // reach are read after its own, as a rebuilt copy of a file cut short
    // keeps them.
    explicit TS_PDFPageTree(PoDoFo::PdfMemDocument& document, bool strays = false);

    // Whether the catalog names a page tree at all.
    bool HasRoot() const { return _has_root; }
    std::size_t Size() const { return _pages.size(); }
    // Page `i` (from 0), built from its object and the page-tree nodes
    // above it. A page reads inherited resources from the nearest of them
    // that holds some, which is the one passed.
    std::unique_ptr<PoDoFo::PdfPage> Page(std::size_t i) const;

    // A node lists one of the nodes above it.
    bool ListsItself() const { return _lists_itself; }
    // A page or node is listed by two nodes, or twice by one.
    bool ListsTwice() const { return _lists_twice; }
    // Following /Parent from some object of the tree comes back to it.
    bool ParentLoop() const { return _parent_loop; }
    // Entries of /Kids that are neither a page nor a node.
    std::size_t Skipped() const { return _skipped; }
    // Kids skipped for being a node on the path from the root to them.
    std::size_t OnPath() const { return _on_path; }
    // Dictionaries without /Kids read as pages though their /Type is not /Page.
    std::size_t Leaves() const { return _leaves; }
    // Entries of /Kids that stand for no object (or null): in a file cut
    // short, the pages and nodes past the cut.
    std::size_t Missing() const { return _missing; }
    // Pages found outside the tree (see `strays`).
    std::size_t Strays() const { return _strays; }
    // Whether page `i` names content that is not in the file.
    bool ContentMissing(std::size_t i, PoDoFo::PdfMemDocument& document) const;

private:
    struct Entry {
        PoDoFo::PdfObject* page;
        PoDoFo::PdfObject* resources;  // the nearest node above holding /Resources, or null
    };

    std::vector<Entry> _pages;
    bool _has_root = false;
    bool _lists_itself = false;
    bool _lists_twice = false;
    bool _parent_loop = false;
    std::size_t _skipped = 0;
    std::size_t _on_path = 0;
    std::size_t _leaves = 0;
    std::size_t _missing = 0;
    std::size_t _strays = 0;

    void Walk(PoDoFo::PdfMemDocument& document, std::unordered_set<const PoDoFo::PdfObject*>& seen);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_PDF_PAGE_TREE_H
