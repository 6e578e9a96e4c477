// Makes every ranked measure table of a report page sortable and
// searchable. Tables whose layout DataTables cannot take (no header, a row
// whose cells do not match the columns one to one) stay as written. Page
// text is only ever read as text, never turned into markup.
(function (window) {
  'use strict';
  var $ = window.jQuery;
  if (typeof $ !== 'function' || !$.fn || !$.fn.dataTable) {
    return;
  }
  // A malformed table must not stop the page with an alert.
  $.fn.dataTable.ext.errMode = 'none';

  // The table's own columns: <col> elements directly inside it or inside
  // its own <colgroup>; a table nested in a cell has columns of its own.
  function ownColumns(table) {
    var count = 0;
    for (var i = 0; i < table.children.length; ++i) {
      var child = table.children[i];
      var name = child.tagName.toLowerCase();
      if (name === 'col') {
        ++count;
      } else if (name === 'colgroup') {
        for (var j = 0; j < child.children.length; ++j) {
          if (child.children[j].tagName.toLowerCase() === 'col') ++count;
        }
      }
    }
    return count;
  }

  function isRegular(table) {
    if (!table.tHead) {
      return false;
    }
    var columns = ownColumns(table);
    if (columns === 0) {
      return false;
    }
    for (var b = 0; b < table.tBodies.length; ++b) {
      var rows = table.tBodies[b].rows;
      for (var r = 0; r < rows.length; ++r) {
        var cells = rows[r].cells;
        if (cells.length !== columns) {
          return false;
        }
        for (var c = 0; c < cells.length; ++c) {
          if (cells[c].colSpan > 1 || cells[c].rowSpan > 1) {
            return false;
          }
        }
      }
    }
    return true;
  }

  $(function () {
    $('table.measures-ranked').each(function () {
      if (!isRegular(this)) {
        return;
      }
      try {
        $(this).DataTable({
          paging: false,
          info: false,
          searching: true,
          order: [],
          autoWidth: false
        });
      } catch (e) {
        // The table stays as written.
      }
    });
  });
})(window);
