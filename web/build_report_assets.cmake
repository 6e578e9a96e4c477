# Builds the tree of files every HTML report folder receives, from the npm
# packages installed in web/node_modules. Nothing is fetched: a missing
# package fails the build and names the script that installs it.
#   cmake -DWEB_DIR=<web> -DASSETS_DIR=<out> -P build_report_assets.cmake
cmake_minimum_required(VERSION 3.25)

set(_modules "${WEB_DIR}/node_modules")
set(_dt "lib/DataTables/1.10.12")
# source (relative to node_modules or web/) -> target (relative to the tree)
set(_files
  "node_modules/chart.js/dist/Chart.min.js|Chart.js"
  "RankedTables.js|RankedTables.js"
  "node_modules/jquery/dist/jquery.min.js|lib/jquery/jquery-3.1.0.min.js"
  "node_modules/datatables.net/js/jquery.dataTables.js|${_dt}/js/jquery.dataTables.min.js"
  "node_modules/datatables.net-dt/css/jquery.dataTables.css|${_dt}/css/jquery.dataTables.min.css"
  "node_modules/datatables.net-dt/images/sort_asc.png|${_dt}/images/sort_asc.png"
  "node_modules/datatables.net-dt/images/sort_asc_disabled.png|${_dt}/images/sort_asc_disabled.png"
  "node_modules/datatables.net-dt/images/sort_both.png|${_dt}/images/sort_both.png"
  "node_modules/datatables.net-dt/images/sort_desc.png|${_dt}/images/sort_desc.png"
  "node_modules/datatables.net-dt/images/sort_desc_disabled.png|${_dt}/images/sort_desc_disabled.png"
  "node_modules/chart.js/LICENSE.md|lib/licenses/chart.js-LICENSE.md"
  "node_modules/jquery/LICENSE.txt|lib/licenses/jquery-LICENSE.txt"
  "licenses/datatables.net-LICENSE.txt|lib/licenses/datatables.net-LICENSE.txt"
  "licenses/THIRD-PARTY.txt|lib/THIRD-PARTY.txt")

# The installed versions must be the pinned ones.
foreach(_pin "chart.js|2.9.4" "jquery|3.1.0" "datatables.net|1.10.12" "datatables.net-dt|1.10.12")
  string(REPLACE "|" ";" _pin "${_pin}")
  list(GET _pin 0 _name)
  list(GET _pin 1 _version)
  set(_manifest "${_modules}/${_name}/package.json")
  if(NOT EXISTS "${_manifest}")
    message(FATAL_ERROR "Report assets: the npm package ${_name} is not installed in ${_modules}; run scripts/install-deps")
  endif()
  file(READ "${_manifest}" _json)
  string(JSON _installed GET "${_json}" version)
  if(NOT _installed STREQUAL _version)
    message(FATAL_ERROR "Report assets: ${_name} ${_installed} is installed, ${_version} is needed; run scripts/install-deps")
  endif()
endforeach()

foreach(_pair IN LISTS _files)
  string(REPLACE "|" ";" _pair "${_pair}")
  list(GET _pair 0 _source)
  list(GET _pair 1 _target)
  if(NOT EXISTS "${WEB_DIR}/${_source}")
    message(FATAL_ERROR "Report assets: ${WEB_DIR}/${_source} is missing; run scripts/install-deps")
  endif()
  get_filename_component(_folder "${ASSETS_DIR}/${_target}" DIRECTORY)
  file(MAKE_DIRECTORY "${_folder}")
  file(COPY_FILE "${WEB_DIR}/${_source}" "${ASSETS_DIR}/${_target}" ONLY_IF_DIFFERENT)
endforeach()
