#pragma once
// The XML data-packet files of the dictionary (translations.xml, languages.xml): a list of
// typed fields and rows whose attributes hold the values. Files written by the original
// data-set component may still carry their change log (rows marked inserted, deleted, or
// as the old and new halves of a change); reading merges it, writing stores plain rows.
//
//   <DATAPACKET Version="2.0">
//     <METADATA><FIELDS><FIELD attrname="Id" fieldtype="i4" .../>...</FIELDS>
//       <PARAMS AUTOINCVALUE="3" CHANGE_LOG="..."/></METADATA>
//     <ROWDATA><ROW Id="1" .../>...</ROWDATA>
//   </DATAPACKET>

#include <QByteArray>
#include <QMap>
#include <QString>

#include <vector>

namespace quintaro {

struct DataPacketField {
  QString name;     // attrname
  QString type;     // fieldtype: i4, boolean, string.uni, ...
  int width = 0;    // WIDTH (bytes) where the type has one, else 0
  bool readOnly = false;
  QString subtype;  // SUBTYPE, e.g. Autoinc
};

struct DataPacket {
  std::vector<DataPacketField> fields;
  std::vector<QMap<QString, QString>> rows;  // a missing attribute is a null value
  int autoIncValue = 0;                      // PARAMS AUTOINCVALUE; 0 when absent
};

// Throws std::runtime_error when `xml` is not a data packet.
DataPacket ReadDataPacket(const QByteArray& xml);

// UTF-8, without row states or change log, one row per line. Characters XML cannot carry
// are left out; throws std::runtime_error when the writer still fails, so no broken packet
// ever reaches a file.
QByteArray WriteDataPacket(const DataPacket& packet);

}  // namespace quintaro
