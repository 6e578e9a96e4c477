// The meta-network's whole-network files: loading DyNetML through the
// streaming reader, and saving as DyNetML, VNA, or DL and UCINET with one
// file per graph type.

#include <string>

#include "kelvra/dynetml/dynetml_sax_reader.h"
#include "kelvra/dynetml/dynetml_writer.h"
#include "kelvra/io/net_parser_vna.h"
#include "kelvra/io/netparse.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"

template <class G>
void CNetworkT<G>::load(const std::string& file, kvr::EFileType type)
{
    clear();
    if (type != kvr::DYNETML) throw kvr_exception("Unknown file type.");
    loadDynetml(file, *this);
}

template <class G>
void CNetworkT<G>::loadDynetml(const std::string& file, CNetworkT& target) const
{
    // This network's switches apply, whichever network is filled.
    CDynetmlSaxReaderT<CNetworkT> reader;
    reader.initialize(loadOptions, target);
    reader.setDebugMode(loadOptions.debug);
    reader.parse(file);
    // Text without a single element would otherwise read as an empty network.
    if (!reader.sawElement()) throw kvr_exception("The file is not a DyNetML file: " + file);
}

template <class G>
bool CNetworkT<G>::save(const std::string& file, kvr::EFileType type) const
{
    switch (type) {
        case kvr::DL:
            return kvr::netparse::writeGraphs(CNetParserDL<CNetworkT>(), *this, file, type) > 0;
        case kvr::UCINET:
            return kvr::netparse::writeGraphs(CNetParserUcinet<CNetworkT>(), *this, file, type) > 0;
        case kvr::VNA:
            CNetParserVna<CNetworkT>().write(*this, file);
            return true;
        case kvr::DYNETML: {
            CDynetmlWriterT<CNetworkT> writer;
            writer.write(*this, file);
            return true;
        }
        default:
            throw kvr_exception("Invalid file format.");
    }
}

using SparseFloatNetwork = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using DenseFloatNetwork = CNetworkT<CDenseGraphT<float, float> >;

template void SparseFloatNetwork::load(const std::string&, kvr::EFileType);
template void SparseFloatNetwork::loadDynetml(const std::string&, SparseFloatNetwork&) const;
template bool SparseFloatNetwork::save(const std::string&, kvr::EFileType) const;
template void DenseFloatNetwork::load(const std::string&, kvr::EFileType);
template void DenseFloatNetwork::loadDynetml(const std::string&, DenseFloatNetwork&) const;
template bool DenseFloatNetwork::save(const std::string&, kvr::EFileType) const;
