/*
 * Flattens a document's page tree into an ordered list of entries, each a page object with the
 * node it inherits /Resources from. The constructor runs Walk, which fills the list and the damage
 * counters, and then, when asked, adds pages that a damaged tree no longer reaches. ContentMissing
 * and Page look entries up by index without a range check. Entries point into the document, so it
 * must outlive them.
 */
#include "tessarin/inputs/pdf/ts_pdf_page_tree.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace halvorn {

namespace {

using PoDoFo::PdfObject;

// A dictionary entry with references followed; null when absent.
PdfObject* Value(const PdfObject* dictionary, const char* key) {
    // A null or non-dictionary argument also gives null, so lookups chain unchecked; the /Parent
    // walk ends this way.
    if (dictionary == nullptr || !dictionary->IsDictionary()) return nullptr;
    return dictionary->GetIndirectKey(PoDoFo::PdfName(key));
}

bool IsPage(const PdfObject* object) {
    const PdfObject* type = Value(object, "Type");
    return type != nullptr && type->IsName() && type->GetName() == PoDoFo::PdfName("Page");
}

// Null covers both an absent /Kids and one that is no array; visit tells the two apart with Value.
const PoDoFo::PdfArray* Kids(const PdfObject* object) {
    const PdfObject* kids = Value(object, "Kids");
    return kids != nullptr && kids->IsArray() ? &kids->GetArray() : nullptr;
}

// The object an element of /Kids stands for.
PdfObject* Kid(const PdfObject& element, PoDoFo::PdfMemDocument& document) {
    // An inline kid is the array element itself; the const is cast away because visit may add a
    // /Type to it.
    if (!element.IsReference()) return const_cast<PdfObject*>(&element);
    return document.GetObjects().GetObject(element.GetReference());
}

}  // namespace

TS_PDFPageTree::TS_PDFPageTree(PoDoFo::PdfMemDocument& document, bool strays) {
    std::unordered_set<const PdfObject*> seen;
    Walk(document, seen);
    if (!strays || (_has_root && _missing == 0 && !_pages.empty())) return;
    // The pages of a cut tree that the file still holds, in the order of
    // their object numbers.
    std::vector<PdfObject*> found;
    for (PdfObject* object : document.GetObjects())
        if (object != nullptr && seen.count(object) == 0 && IsPage(object)) found.push_back(object);
    std::sort(found.begin(), found.end(), [](const PdfObject* a, const PdfObject* b) {
        return a->Reference().ObjectNumber() < b->Reference().ObjectNumber();
    });
    // No inherited resources: the path from the root to a stray is unknown.
    for (PdfObject* page : found) _pages.push_back(Entry{page, nullptr});
    _strays = found.size();
}

void TS_PDFPageTree::Walk(PoDoFo::PdfMemDocument& document, std::unordered_set<const PdfObject*>& seen) {
    PdfObject* root = Value(document.GetCatalog(), "Pages");
    if (root == nullptr || !root->IsDictionary()) return;
    _has_root = true;

    struct Frame {
        const PoDoFo::PdfArray* kids;
        std::size_t next;
        PdfObject* node;
        PdfObject* resources;
    };
    std::vector<Frame> frames;
    // Marked before the walk, so a kid that refers back to the root counts as a repeat.
    seen.insert(root);
    std::unordered_set<const PdfObject*> above;  // the nodes of the frames
    // `leaf`: a dictionary that /Kids lists, which is a page when it has no
    // /Kids of its own.
    const auto visit = [&](PdfObject* object, PdfObject* resources, bool leaf) {
        // Tested before /Kids, so a /Type /Page object is a leaf even if it has kids.
        if (IsPage(object)) {
            _pages.push_back(Entry{object, resources});
        } else if (const PoDoFo::PdfArray* kids = Kids(object)) {
            // The nearest node with /Resources replaces the inherited one; the two are not merged.
            if (Value(object, "Resources") != nullptr) resources = object;
            frames.push_back(Frame{kids, 0, object, resources});
            above.insert(object);
        } else if (leaf && Value(object, "Kids") == nullptr) {
            ++_leaves;
            // The library makes pages only of /Type /Page: the document's
            // copy in memory is told so.
            object->GetDictionary().AddKey(PoDoFo::PdfName::KeyType, PoDoFo::PdfName("Page"));
            _pages.push_back(Entry{object, resources});
        } else {
            ++_skipped;
        }
    };
    visit(root, nullptr, false);
    // An explicit stack keeps deep trees off the call stack; a frame resumes after its kid's
    // subtree, which keeps pages in reading order.
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next >= frame.kids->size()) {
            above.erase(frame.node);
            frames.pop_back();
            continue;
        }
        PdfObject* kid = Kid((*frame.kids)[frame.next++], document);
        if (kid == nullptr || kid->IsNull()) {
            ++_missing;
            continue;
        }
        if (!kid->IsDictionary()) {
            ++_skipped;
            continue;
        }
        // A node met again while its frame is open is its own ancestor; once that frame is popped,
        // or for a page, it is merely listed twice.
        if (!seen.insert(kid).second) {
            if (above.count(kid) != 0) {
                _lists_itself = true;
                ++_on_path;
            } else {
                _lists_twice = true;
            }
            continue;
        }
        // May grow `frames` and leave `frame` dangling, so `next` is advanced beforehand and
        // nothing uses `frame` afterwards.
        visit(kid, frame.resources, true);
    }

    // Each chain of /Parent is followed once: an object already known to
    // end (or to loop) ends the walk.
    enum class State { kWalking, kDone };
    std::unordered_map<const PdfObject*, State> states;
    for (const PdfObject* start : seen) {
        std::vector<const PdfObject*> walk;
        const PdfObject* at = start;
        while (at != nullptr && states.count(at) == 0) {
            states[at] = State::kWalking;
            walk.push_back(at);
            at = Value(at, "Parent");
        }
        // With A's parent B and B's parent A, the walk from A returns to A still kWalking: a loop.
        // Reaching a kDone object is just a shared ancestor.
        if (at != nullptr && states[at] == State::kWalking) _parent_loop = true;
        for (const PdfObject* walked : walk) states[walked] = State::kDone;
    }
}

bool TS_PDFPageTree::ContentMissing(std::size_t i, PoDoFo::PdfMemDocument& document) const {
    const PdfObject* page = _pages[i].page;
    const PdfObject* contents = page->GetDictionary().GetKey(PoDoFo::PdfName("Contents"));
    // A page without /Contents is blank, not damaged.
    if (contents == nullptr) return false;
    const auto missing = [&](const PdfObject& entry) {
        if (!entry.IsReference()) return entry.IsNull();
        const PdfObject* object = document.GetObjects().GetObject(entry.GetReference());
        return object == nullptr || object->IsNull();
    };
    if (missing(*contents)) return true;
    const PdfObject* resolved = contents->IsReference() ? document.GetObjects().GetObject(contents->GetReference())
                                                        : contents;
    if (resolved == nullptr || !resolved->IsArray() || resolved->GetArray().empty()) return false;
    // One surviving element is enough: [5 0 R 6 0 R] with only 6 present gives false.
    for (const PdfObject& element : resolved->GetArray())
        if (!missing(element)) return false;
    return true;
}

std::unique_ptr<PoDoFo::PdfPage> TS_PDFPageTree::Page(std::size_t i) const {
    std::deque<PdfObject*> parents;
    // One parent suffices, since Walk already chose the nearest node with /Resources.
    if (_pages[i].resources != nullptr) parents.push_back(_pages[i].resources);
    return std::unique_ptr<PoDoFo::PdfPage>(new PoDoFo::PdfPage(_pages[i].page, parents));
}

}  // namespace halvorn
