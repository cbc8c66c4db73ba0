/*
 * Fills a skin record field by field; values are taken as given, without a range check, so callers
 * must pass sound ones.
 */
#include "data/save/SoliderData.h"

SoliderData::SoliderData(int id, int type, int lv, int propertyType, float propertyValue)
    : id(id), type(type), lv(lv), propertyType(propertyType), propertyValue(propertyValue) {}

void SoliderData::UpdateSoliderData(int type, int lv, int propertyType, float propertyValue) {
    this->type = type;
    this->lv = lv;
    this->propertyType = propertyType;
    this->propertyValue = propertyValue;
}
