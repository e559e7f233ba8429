#pragma once

#include "schema/SchemaModel.h"

// The tables, columns and indexes this program expects in every budget file.
class TApplicationSchema : public TSchema {
public:
    TApplicationSchema();
};
