// The page's texts, one table a language: Portuguese, as the window's, English and Spanish.
// `page` holds the texts of the page's elements by their data-word names; the rest are the
// texts that the script writes. `decimal` is the language's own separator, which the
// reader's region may change (readerDecimal).

// A point as the page writes it: with "," decimals its coordinates are parted by ";".
const point = (x, y) => (words.decimal === "," ? `(${x}; ${y})` : `(${x}, ${y})`);

const portuguese = {
    decimal: ",",
    probe: (x, y, value) => `x = ${x}, y = ${y}: ${value}`,
    probeHint: "Aponte para o mapa",
    problems: {
        empty: () => "Valores imcompletos",
        notNumber: () => "Não é um número: escreva, por exemplo, -12,5 ou 100",
        notInteger: ({ least, most }) => `Escreva um número inteiro de ${least} a ${most}`,
        outOfRange: ({ least, most }) =>
            least < most ? `Escreva um número inteiro de ${least} a ${most}` : "Número fora do alcance",
        notPositive: () => "Escreva um número maior que 0",
        notLevels: () => "Escreva os níveis em volts separados por ponto e vírgula: 25; 50; 75",
    },
    pasted: "colagem",
    // The downloads' names, in plain ASCII for any disk.
    files: { map: "mapa", lines: "linhas", figure: "figura", comparison: "comparacao", layout: "cuba" },
    // The map's words and numbers: a layout's sizes as its problems name them, the
    // downloads' CSV headers and kinds, and the legend's band width.
    sizes: {
        length: "o comprimento", width: "a largura", height: "a altura", radius: "o raio",
        inner: "o raio interno", outer: "o raio externo",
    },
    csv: {
        lines: {
            kind: "tipo", value: "valor", line: "linha", x: "x", y: "y",
            equipotential: "equipotencial", field: "campo",
        },
        comparison: { x: "x", y: "y", measured: "medido", theory: "teoria", difference: "diferença" },
    },
    bandWidth: (volts) => `N = ${volts} V`,
    // The figure's words (the engine's FigureWords), each a pattern with its fields in braces.
    figure: {
        volts: "{volts} V",
        bandsTitle: "Faixas, N = {width} V",
        bandRange: "{from} a {to} V",
        outside: "fora",
        plate: "V{number} = {volts} V",
        seriesCaption: "Cuba {length} \u00d7 {height} px, série de {harmonics} harmônicos",
        linesCaption: "{equipotentials} linhas equipotenciais, {fieldLines} linhas de campo de E = \u2212\u2207V",
        measuredTitle: "Medido \u2212 teoria",
        aboveTheory: "acima da série",
        belowTheory: "abaixo dela",
        largest: "maior: {volts} V",
        scaleBarOne: "{units} unidade = {pixels} px",
        scaleBarMany: "{units} unidades = {pixels} px",
        layoutCaption: "Cuba {name}, {length} \u00d7 {height} px",
        floating: "flutuante: {volts} V",
        aboveSolution: "acima da solução",
    },
    cell: (key, row) => `${{ x: "x", y: "y", measured: "Medido" }[key]}, linha ${row}`,
    removeRow: (row) => `Remover a linha ${row}`,
    at: "em",
    faults: {
        invalidOperation: "Operação de ponto flutuante inválida",
        divisionByZero: "Divisão por zero em ponto flutuante",
        overflow: "Estouro de ponto flutuante",
        undefined: "Nenhum potencial está definido",
        insulator: "Não há potencial dentro de um isolante",
        outsideTank: "Não há potencial fora da cuba",
    },
    rowProblems: {
        unclosedQuote: () => "Um campo entre aspas não foi fechado",
        textAfterQuote: () => "Há texto depois das aspas que fecham um campo",
        quoteInField: () => "Aspas dentro de um campo que não começa com elas",
        fieldCount: ({ count }) => `${count} ${count === 1 ? "campo" : "campos"} onde x, y e medido são 3`,
        notANumber: ({ field, separator, decimal }) => `'${field}' não é um número` + (separator
            ? ` (este arquivo separa os campos com "${separator}", então os decimais levam "${decimal}")`
            : ""),
        outOfRange: ({ field }) => `'${field}' está fora do alcance`,
        noPoint: () => "Nenhum ponto medido",
        headerOnly: () => "Um cabeçalho, mas nenhum ponto medido",
        tooLarge: ({ field }) => `O arquivo passa de ${field}, o máximo para um arquivo de medidas`,
        outside: ({ x, y, length, height, scale }) =>
            `Fora da cuba: o ponto ${point(x, y)} não está entre 0 e ${length} por 0 e ${height} ` +
            (scale === "1" ? "pixels" : `na unidade do arquivo, a ${scale} pixels por unidade`),
    },
    summary: ({ count, mean, rms, largest, largestX, largestY }) =>
        `${count} ${count === "1" ? "medida" : "medidas"}; diferença média ${mean} V; ` +
        `RMS ${rms} V; maior |diferença| ${largest} V em ${point(largestX, largestY)}`,
    noMeasurements: "Nenhuma medida comparada",
    engineFailed: (kind) => ({
        memory: "O cálculo falhou: faltou memória ao navegador",
        file: "O cálculo falhou: não foi possível ler o arquivo",
    }[kind] ?? "O cálculo falhou por um erro interno; recarregue a página"),
    engineMissing: (reason) => `Não foi possível carregar o cálculo: ${reason}`,
    workerFailed: "O cálculo não carregou ou parou; tentando de novo…",
    storedTableDamaged: "Parte das medidas guardadas neste navegador estava danificada e foi descartada.",
    // A layout's parts and problems, worded from the engine's kinds and values (number:
    // a value with the reader's decimal separator).
    layout: {
        shapes: { bar: "barra", disc: "disco", ring: "anel", point: "ponto", rectangle: "retângulo" },
        electrode: (number, shape) => `eletrodo ${number}` + (shape ? ` (${shape})` : ""),
        insulator: (number, shape) => `isolante ${number}` + (shape ? ` (${shape})` : ""),
        insulatorName: "isolante",
        tank: "cuba",
        walls: "paredes",
        wall: (side) => `a parede ${{ top: "de cima", right: "da direita", bottom: "de baixo", left: "da esquerda" }[side]}`,
        atVolts: (part, volts) => `${part} a ${volts} V`,
        expected: {
            object: "um objeto", list: "uma lista", number: "um número", point: "um ponto [x, y]",
            tankSides: "[comprimento, altura]", text: "um texto",
            wallValue: "um número ou \"insulating\"", electrodeVolts: "um número ou \"floating\"",
        },
        lineColumn: (line, column) => `linha ${line}, coluna ${column}`,
        problems: {
            oversized: () => "o arquivo passa de 1 MiB",
            syntax: () => "erro de sintaxe JSON",
            numberTooLarge: () => "um número grande demais",
            wrongValue: ({ key, expected }) => `${key ? `"${key}"` : "o valor"} não é ${expected}`,
            missingKey: ({ key, walls, side }) => (walls ? `falta ${side}` : `falta "${key}"`),
            unknownKey: ({ key, walls }) => (walls ? `parede desconhecida "${key}"` : `chave desconhecida "${key}"`),
            unknownShape: ({ shape }) => `forma desconhecida "${shape}"`,
            tankSide: ({ key, value }) =>
                `${{ length: "o comprimento", height: "a altura" }[key] ?? key} ${value} não é um número inteiro de 1 a 999`,
            sizeUnderPixel: ({ key, value }) => `${words.sizes[key] ?? key} ${value} é menor que 1 px`,
            ringNotHollow: ({ value, other }) => `o raio interno ${value} não é menor que o externo ${other}`,
            voltsBeyondLimit: ({ value, walls, side }) =>
                `${walls ? `a tensão d${side.slice(1)}` : "a tensão"} ${value} V passa de ±1000000 V`,
            outsideTank: () => "fica inteiramente fora da cuba",
            tooManyElectrodes: ({ count }) => `${count} eletrodos, mais que 1000`,
            shortCircuit: ({ first, second }) => `curto-circuito: ${first} e ${second} são um só condutor`,
            nothingFixesPotential: () => "nenhuma parede ou eletrodo fixa o potencial",
            solveDidNotConverge: () => "o cálculo não convergiu",
        },
        floating: "flutuante",
        name: (shape, number, volts, where) => `${shape} ${number}, ${volts}, ${where}`,
        centre: (x, y) => `centro ${x}; ${y}`,
        segment: (from, to) => `de ${from[0]}; ${from[1]} a ${to[0]}; ${to[1]}`,
        presets: {
            "parallel-bars": "barras paralelas", "opposite-dipole": "dipolo",
            "like-dipole": "dipolo de mesmo sinal", "point-and-bar": "ponto e barra",
            coaxial: "coaxial", "line-and-point": "linha e ponta", "floating-disc": "disco flutuante",
            "insulating-disc": "disco isolante", "four-plates": "quatro placas",
        },
        edited: "cuba",
        tooLong: "A cuba não cabe num endereço de 8 KB: compartilhe-a como arquivo (Baixar cuba).",
        badAddress: (problem) => `A cuba do endereço não foi lida: ${problem}`,
        badFile: (name, problem) => `${name}: ${problem}`,
    },
    page: {
        kindHeading: "Cuba",
        kindPlates: "Placas",
        kindElectrodes: "Eletrodos",
        electrodesHeading: "Eletrodos",
        preset: "Montagem",
        addGroup: "Acrescentar",
        addBar: "+ barra",
        addDisc: "+ disco",
        addRing: "+ anel",
        addPoint: "+ ponto",
        addInsulator: "+ isolante",
        electrodeVolts: "Tensão do eletrodo",
        electrodeFloating: "Flutuante",
        deleteElectrode: "Remover o selecionado",
        wallTop: "Parede de cima",
        wallRight: "Parede da direita",
        wallBottom: "Parede de baixo",
        wallLeft: "Parede da esquerda",
        "wall-top-volts": "Tensão da parede de cima",
        "wall-right-volts": "Tensão da parede da direita",
        "wall-bottom-volts": "Tensão da parede de baixo",
        "wall-left-volts": "Tensão da parede da esquerda",
        wallPlate: "placa",
        wallInsulating: "isolante",
        openLayout: "Abrir cuba (JSON)",
        downloadLayout: "Baixar cuba (JSON)",
        layoutLabel: "Eletrodos: Tab escolhe, setas movem, + e − mudam o tamanho, Delete remove",
        subtitle: "O potencial eletrostático numa cuba retangular de quatro placas",
        newVersion: "Uma nova versão está pronta: recarregue a página para usá-la.",
        plates: "Tensões nas placas",
        sides: "Dimensões da cuba",
        length: "Comprimento",
        height: "Altura",
        vmaxHeading: "Tensão Máxima",
        series: "Série",
        terms: "Harmônicos",
        lines: "Linhas",
        equipotentials: "Equipotenciais",
        levels: "Níveis",
        levelsHint: "Vazio: as bordas das faixas",
        fieldLines: "Linhas de campo",
        fieldLineCount: "Quantas",
        start: "Iniciar",
        clear: "Limpar",
        probeHeading: "Valor Pontual",
        linesStatus: "Traçando as linhas…",
        downloadMap: "Baixar mapa (PNG)",
        downloadLines: "Baixar linhas (CSV)",
        downloadFigureSvg: "Baixar figura (SVG)",
        downloadFigurePng: "Baixar figura (PNG)",
        legendHeading: "Índice de cores",
        measurementsHeading: "Medidas",
        measurementsHint: "Digite x, y e a tensão medida, cole linhas de uma planilha ou abra um arquivo CSV.",
        scale: "Unidade",
        scaleHint: "Pixels da cuba por unidade de x e y",
        openFile: "Abrir arquivo CSV",
        clearMeasurements: "Limpar medidas",
        measured: "Medido (V)",
        theory: "Teoria (V)",
        difference: "Diferença (V)",
        status: "Situação",
        remove: "Remover",
        downloadComparison: "Baixar comparação (CSV)",
        noscript: "Esta página precisa de JavaScript para calcular o mapa.",
        band0: "0 a N",
        band1: "N a 2N",
        band2: "2N a 3N",
        band3: "3N a 4N",
        band4: "4N a 5N",
        band5: "5N a 6N",
        band6: "6N a 7N",
        band7: "7N a 8N",
        band8: "8N a 9N",
        band9: "9N a 10N",
        outOfScale: "Fora da escala: 0 ou menos, 10N ou mais",
        language: "Idioma",
        mapArea: "Mapa do potencial",
        mapLabel: "Mapa do potencial: aponte, toque ou use as setas para ler o valor num ponto",
        mapProgress: "Progresso do mapa",
        vmax: "Vmáx",
        bandWidthRule: "N = Vmáx / 10",
    },
};

const english = {
    decimal: ".",
    probe: (x, y, value) => `x = ${x}, y = ${y}: ${value}`,
    probeHint: "Point at the map",
    problems: {
        empty: () => "Incomplete values",
        notNumber: () => "Not a number: write, for example, -12.5 or 100",
        notInteger: ({ least, most }) => `Write a whole number from ${least} to ${most}`,
        outOfRange: ({ least, most }) =>
            least < most ? `Write a whole number from ${least} to ${most}` : "Number out of range",
        notPositive: () => "Write a number above 0",
        notLevels: () => "Write the levels in volts separated by semicolons: 25; 50; 75",
    },
    pasted: "paste",
    files: { map: "map", lines: "lines", figure: "figure", comparison: "comparison", layout: "tray" },
    // The map's words and numbers.
    sizes: {
        length: "the length", width: "the width", height: "the height", radius: "the radius",
        inner: "the inner radius", outer: "the outer radius",
    },
    csv: {
        lines: {
            kind: "kind", value: "value", line: "line", x: "x", y: "y",
            equipotential: "equipotential", field: "field",
        },
        comparison: { x: "x", y: "y", measured: "measured", theory: "theory", difference: "difference" },
    },
    bandWidth: (volts) => `N = ${volts} V`,
    figure: {
        volts: "{volts} V",
        bandsTitle: "Bands, N = {width} V",
        bandRange: "{from} to {to} V",
        outside: "outside",
        plate: "V{number} = {volts} V",
        seriesCaption: "Tank {length} \u00d7 {height} px, series of {harmonics} harmonics",
        linesCaption: "{equipotentials} equipotential lines, {fieldLines} field lines of E = \u2212\u2207V",
        measuredTitle: "Measured \u2212 theory",
        aboveTheory: "above the series",
        belowTheory: "below it",
        largest: "largest: {volts} V",
        scaleBarOne: "{units} unit = {pixels} px",
        scaleBarMany: "{units} units = {pixels} px",
        layoutCaption: "Layout {name}, tray {length} \u00d7 {height} px",
        floating: "floating: {volts} V",
        aboveSolution: "above the solution",
    },
    cell: (key, row) => `${{ x: "x", y: "y", measured: "Measured" }[key]}, row ${row}`,
    removeRow: (row) => `Remove row ${row}`,
    at: "at",
    faults: {
        invalidOperation: "Invalid floating point operation",
        divisionByZero: "Floating point division by zero",
        overflow: "Floating point overflow",
        undefined: "No potential is defined",
        insulator: "No potential inside an insulator",
        outsideTank: "No potential outside the tank",
    },
    rowProblems: {
        unclosedQuote: () => "A quoted field is not closed",
        textAfterQuote: () => "Text follows a closing quote",
        quoteInField: () => "A quote inside a field that does not start with one",
        fieldCount: ({ count }) => `${count} ${count === 1 ? "field" : "fields"} where x, y and measured make 3`,
        notANumber: ({ field, separator, decimal }) => `'${field}' is not a number` + (separator
            ? ` (this file separates its fields with "${separator}", so its decimals take "${decimal}")`
            : ""),
        outOfRange: ({ field }) => `'${field}' is out of range`,
        noPoint: () => "No measured point",
        headerOnly: () => "A header but no measured point",
        tooLarge: ({ field }) => `The file is larger than ${field}, the most a measurements file may hold`,
        outside: ({ x, y, length, height, scale }) =>
            `Outside the tank: the point ${point(x, y)} is not within 0 to ${length} by 0 to ${height} ` +
            (scale === "1" ? "pixels" : `in the file's unit, at ${scale} pixels to the unit`),
    },
    summary: ({ count, mean, rms, largest, largestX, largestY }) =>
        `${count} ${count === "1" ? "point" : "points"}, mean difference ${mean} V, ` +
        `RMS difference ${rms} V, largest |difference| ${largest} V at ${point(largestX, largestY)}`,
    noMeasurements: "No measurement compared",
    engineFailed: (kind) => ({
        memory: "The computation failed: the browser ran out of memory",
        file: "The computation failed: the file could not be read",
    }[kind] ?? "The computation failed on an internal error; reload the page"),
    engineMissing: (reason) => `The computation could not be loaded: ${reason}`,
    workerFailed: "The computation did not load or stopped; trying again…",
    storedTableDamaged: "Part of the measurements kept in this browser was damaged and was dropped.",
    layout: {
        shapes: { bar: "bar", disc: "disc", ring: "ring", point: "point", rectangle: "rectangle" },
        electrode: (number, shape) => `electrode ${number}` + (shape ? ` (${shape})` : ""),
        insulator: (number, shape) => `insulator ${number}` + (shape ? ` (${shape})` : ""),
        insulatorName: "insulator",
        tank: "tank",
        walls: "walls",
        wall: (side) => `the ${side} wall`,
        atVolts: (part, volts) => `${part} at ${volts} V`,
        expected: {
            object: "an object", list: "a list", number: "a number", point: "a point [x, y]",
            tankSides: "[length, height]", text: "a text",
            wallValue: "a number or \"insulating\"", electrodeVolts: "a number or \"floating\"",
        },
        lineColumn: (line, column) => `line ${line}, column ${column}`,
        problems: {
            oversized: () => "the file is over 1 MiB",
            syntax: () => "JSON syntax error",
            numberTooLarge: () => "a number too large for a double",
            wrongValue: ({ key, expected }) => `${key ? `"${key}"` : "the value"} is not ${expected}`,
            missingKey: ({ key, walls, side }) => (walls ? `${side} is missing` : `"${key}" is missing`),
            unknownKey: ({ key, walls }) => (walls ? `unknown wall "${key}"` : `unknown key "${key}"`),
            unknownShape: ({ shape }) => `unknown shape "${shape}"`,
            tankSide: ({ key, value }) => `${key} ${value} is not a whole number from 1 to 999`,
            sizeUnderPixel: ({ key, value }) => `${words.sizes[key] ?? key} ${value} is under 1 px`,
            ringNotHollow: ({ value, other }) => `inner radius ${value} is not under outer radius ${other}`,
            voltsBeyondLimit: ({ value, walls, side }) =>
                `${walls ? `${side}'s volts` : "volts"} ${value} lie beyond ±1000000`,
            outsideTank: () => "lies wholly outside the tank",
            tooManyElectrodes: ({ count }) => `${count} electrodes, more than 1000`,
            shortCircuit: ({ first, second }) => `a short circuit: ${first} and ${second} are one conductor`,
            nothingFixesPotential: () => "no wall or electrode fixes the potential",
            solveDidNotConverge: () => "the solution did not converge",
        },
        floating: "floating",
        name: (shape, number, volts, where) => `${shape} ${number}, ${volts}, ${where}`,
        centre: (x, y) => `centre ${x}, ${y}`,
        segment: (from, to) => `from ${from[0]}, ${from[1]} to ${to[0]}, ${to[1]}`,
        presets: {
            "parallel-bars": "parallel bars", "opposite-dipole": "dipole",
            "like-dipole": "like dipole", "point-and-bar": "point and bar",
            coaxial: "coaxial", "line-and-point": "line and point", "floating-disc": "floating disc",
            "insulating-disc": "insulating disc", "four-plates": "four plates",
        },
        edited: "tray",
        tooLong: "The tray does not fit in an 8 KB address: share it as a file (Download tray).",
        badAddress: (problem) => `The address's tray was not read: ${problem}`,
        badFile: (name, problem) => `${name}: ${problem}`,
    },
    page: {
        kindHeading: "Tank",
        kindPlates: "Plates",
        kindElectrodes: "Electrodes",
        electrodesHeading: "Electrodes",
        preset: "Setup",
        addGroup: "Add",
        addBar: "+ bar",
        addDisc: "+ disc",
        addRing: "+ ring",
        addPoint: "+ point",
        addInsulator: "+ insulator",
        electrodeVolts: "Electrode's voltage",
        electrodeFloating: "Floating",
        deleteElectrode: "Remove the selected one",
        wallTop: "Top wall",
        wallRight: "Right wall",
        wallBottom: "Bottom wall",
        wallLeft: "Left wall",
        "wall-top-volts": "Top wall's voltage",
        "wall-right-volts": "Right wall's voltage",
        "wall-bottom-volts": "Bottom wall's voltage",
        "wall-left-volts": "Left wall's voltage",
        wallPlate: "plate",
        wallInsulating: "insulating",
        openLayout: "Open tray (JSON)",
        downloadLayout: "Download tray (JSON)",
        layoutLabel: "Electrodes: Tab chooses, arrows move, + and − resize, Delete removes",
        subtitle: "The electrostatic potential in a rectangular tank with four plates",
        newVersion: "A new version is ready: reload the page to use it.",
        plates: "Plate voltages",
        sides: "Tank size",
        length: "Length",
        height: "Height",
        vmaxHeading: "Maximum voltage",
        series: "Series",
        terms: "Harmonics",
        lines: "Lines",
        equipotentials: "Equipotentials",
        levels: "Levels",
        levelsHint: "Empty: the band edges",
        fieldLines: "Field lines",
        fieldLineCount: "How many",
        start: "Start",
        clear: "Clear",
        probeHeading: "Point value",
        linesStatus: "Tracing the lines…",
        downloadMap: "Download map (PNG)",
        downloadLines: "Download lines (CSV)",
        downloadFigureSvg: "Download figure (SVG)",
        downloadFigurePng: "Download figure (PNG)",
        legendHeading: "Colour index",
        measurementsHeading: "Measurements",
        measurementsHint: "Type x, y and the voltage measured, paste rows from a spreadsheet or open a CSV file.",
        scale: "Unit",
        scaleHint: "Tank pixels per unit of x and y",
        openFile: "Open CSV file",
        clearMeasurements: "Clear measurements",
        measured: "Measured (V)",
        theory: "Theory (V)",
        difference: "Difference (V)",
        status: "Status",
        remove: "Remove",
        downloadComparison: "Download comparison (CSV)",
        noscript: "This page needs JavaScript to compute the map.",
        language: "Language",
        mapArea: "Potential map",
        mapLabel: "Potential map: point, touch or use the arrow keys to read the value at a point",
        mapProgress: "Map progress",
        vmax: "Vmax",
        bandWidthRule: "N = Vmax / 10",
        band0: "0 to N",
        band1: "N to 2N",
        band2: "2N to 3N",
        band3: "3N to 4N",
        band4: "4N to 5N",
        band5: "5N to 6N",
        band6: "6N to 7N",
        band7: "7N to 8N",
        band8: "8N to 9N",
        band9: "9N to 10N",
        outOfScale: "Outside the scale: 0 or less, 10N or more",
    },
};


const spanish = {
    decimal: ",",
    probe: (x, y, value) => `x = ${x}, y = ${y}: ${value}`,
    probeHint: "Apunte al mapa",
    problems: {
        empty: () => "Valores incompletos",
        notNumber: () => "No es un número: escriba, por ejemplo, -12,5 o 100",
        notInteger: ({ least, most }) => `Escriba un número entero de ${least} a ${most}`,
        outOfRange: ({ least, most }) =>
            least < most ? `Escriba un número entero de ${least} a ${most}` : "Número fuera de rango",
        notPositive: () => "Escriba un número mayor que 0",
        notLevels: () => "Escriba los niveles en voltios separados por punto y coma: 25; 50; 75",
    },
    pasted: "pegado",
    files: { map: "mapa", lines: "lineas", figure: "figura", comparison: "comparacion", layout: "cubeta" },
    // The map's words and numbers.
    sizes: {
        length: "el largo", width: "el ancho", height: "el alto", radius: "el radio",
        inner: "el radio interior", outer: "el radio exterior",
    },
    csv: {
        lines: {
            kind: "tipo", value: "valor", line: "línea", x: "x", y: "y",
            equipotential: "equipotencial", field: "campo",
        },
        comparison: { x: "x", y: "y", measured: "medido", theory: "teoría", difference: "diferencia" },
    },
    bandWidth: (volts) => `N = ${volts} V`,
    figure: {
        volts: "{volts} V",
        bandsTitle: "Franjas, N = {width} V",
        bandRange: "{from} a {to} V",
        outside: "fuera",
        plate: "V{number} = {volts} V",
        seriesCaption: "Cubeta {length} \u00d7 {height} px, serie de {harmonics} armónicos",
        linesCaption: "{equipotentials} líneas equipotenciales, {fieldLines} líneas de campo de E = \u2212\u2207V",
        measuredTitle: "Medido \u2212 teoría",
        aboveTheory: "sobre la serie",
        belowTheory: "debajo de ella",
        largest: "mayor: {volts} V",
        scaleBarOne: "{units} unidad = {pixels} px",
        scaleBarMany: "{units} unidades = {pixels} px",
        layoutCaption: "Cubeta {name}, {length} \u00d7 {height} px",
        floating: "flotante: {volts} V",
        aboveSolution: "por encima de la solución",
    },
    cell: (key, row) => `${{ x: "x", y: "y", measured: "Medido" }[key]}, fila ${row}`,
    removeRow: (row) => `Quitar la fila ${row}`,
    at: "en",
    faults: {
        invalidOperation: "Operación de punto flotante no válida",
        divisionByZero: "División por cero en punto flotante",
        overflow: "Desbordamiento de punto flotante",
        undefined: "No hay ningún potencial definido",
        insulator: "No hay potencial dentro de un aislante",
        outsideTank: "No hay potencial fuera de la cubeta",
    },
    rowProblems: {
        unclosedQuote: () => "Un campo entre comillas no está cerrado",
        textAfterQuote: () => "Hay texto después de las comillas que cierran un campo",
        quoteInField: () => "Comillas dentro de un campo que no empieza con ellas",
        fieldCount: ({ count }) => `${count} ${count === 1 ? "campo" : "campos"} donde x, y y medido son 3`,
        notANumber: ({ field, separator, decimal }) => `'${field}' no es un número` + (separator
            ? ` (este archivo separa los campos con "${separator}", así que sus decimales llevan "${decimal}")`
            : ""),
        outOfRange: ({ field }) => `'${field}' está fuera de rango`,
        noPoint: () => "Ningún punto medido",
        headerOnly: () => "Un encabezado, pero ningún punto medido",
        tooLarge: ({ field }) => `El archivo pasa de ${field}, lo máximo para un archivo de medidas`,
        outside: ({ x, y, length, height, scale }) =>
            `Fuera de la cubeta: el punto ${point(x, y)} no está entre 0 y ${length} por 0 y ${height} ` +
            (scale === "1" ? "píxeles" : `en la unidad del archivo, a ${scale} píxeles por unidad`),
    },
    summary: ({ count, mean, rms, largest, largestX, largestY }) =>
        `${count} ${count === "1" ? "medida" : "medidas"}; diferencia media ${mean} V; ` +
        `RMS ${rms} V; mayor |diferencia| ${largest} V en ${point(largestX, largestY)}`,
    noMeasurements: "Ninguna medida comparada",
    engineFailed: (kind) => ({
        memory: "El cálculo falló: el navegador se quedó sin memoria",
        file: "El cálculo falló: no se pudo leer el archivo",
    }[kind] ?? "El cálculo falló por un error interno; recargue la página"),
    engineMissing: (reason) => `No se pudo cargar el cálculo: ${reason}`,
    workerFailed: "El cálculo no se cargó o se detuvo; intentando de nuevo…",
    storedTableDamaged: "Parte de las medidas guardadas en este navegador estaba dañada y se descartó.",
    layout: {
        shapes: { bar: "barra", disc: "disco", ring: "anillo", point: "punto", rectangle: "rectángulo" },
        electrode: (number, shape) => `electrodo ${number}` + (shape ? ` (${shape})` : ""),
        insulator: (number, shape) => `aislante ${number}` + (shape ? ` (${shape})` : ""),
        insulatorName: "aislante",
        tank: "cubeta",
        walls: "paredes",
        wall: (side) => `la pared ${{ top: "de arriba", right: "derecha", bottom: "de abajo", left: "izquierda" }[side]}`,
        atVolts: (part, volts) => `${part} a ${volts} V`,
        expected: {
            object: "un objeto", list: "una lista", number: "un número", point: "un punto [x, y]",
            tankSides: "[largo, alto]", text: "un texto",
            wallValue: "un número o \"insulating\"", electrodeVolts: "un número o \"floating\"",
        },
        lineColumn: (line, column) => `línea ${line}, columna ${column}`,
        problems: {
            oversized: () => "el archivo pasa de 1 MiB",
            syntax: () => "error de sintaxis JSON",
            numberTooLarge: () => "un número demasiado grande",
            wrongValue: ({ key, expected }) => `${key ? `"${key}"` : "el valor"} no es ${expected}`,
            missingKey: ({ key, walls, side }) => (walls ? `falta ${side}` : `falta "${key}"`),
            unknownKey: ({ key, walls }) => (walls ? `pared desconocida "${key}"` : `clave desconocida "${key}"`),
            unknownShape: ({ shape }) => `forma desconocida "${shape}"`,
            tankSide: ({ key, value }) =>
                `${{ length: "el largo", height: "el alto" }[key] ?? key} ${value} no es un número entero de 1 a 999`,
            sizeUnderPixel: ({ key, value }) => `${words.sizes[key] ?? key} ${value} es menor que 1 px`,
            ringNotHollow: ({ value, other }) => `el radio interior ${value} no es menor que el exterior ${other}`,
            voltsBeyondLimit: ({ value, walls, side }) =>
                `${walls ? `la tensión de ${side}` : "la tensión"} ${value} V pasa de ±1000000 V`,
            outsideTank: () => "queda del todo fuera de la cubeta",
            tooManyElectrodes: ({ count }) => `${count} electrodos, más de 1000`,
            shortCircuit: ({ first, second }) => `cortocircuito: ${first} y ${second} son un solo conductor`,
            nothingFixesPotential: () => "ninguna pared ni electrodo fija el potencial",
            solveDidNotConverge: () => "el cálculo no convergió",
        },
        floating: "flotante",
        name: (shape, number, volts, where) => `${shape} ${number}, ${volts}, ${where}`,
        centre: (x, y) => `centro ${x}; ${y}`,
        segment: (from, to) => `de ${from[0]}; ${from[1]} a ${to[0]}; ${to[1]}`,
        presets: {
            "parallel-bars": "barras paralelas", "opposite-dipole": "dipolo",
            "like-dipole": "dipolo de igual signo", "point-and-bar": "punto y barra",
            coaxial: "coaxial", "line-and-point": "línea y punta", "floating-disc": "disco flotante",
            "insulating-disc": "disco aislante", "four-plates": "cuatro placas",
        },
        edited: "cubeta",
        tooLong: "La cubeta no cabe en una dirección de 8 KB: compártala como archivo (Descargar cubeta).",
        badAddress: (problem) => `La cubeta de la dirección no se leyó: ${problem}`,
        badFile: (name, problem) => `${name}: ${problem}`,
    },
    page: {
        kindHeading: "Cubeta",
        kindPlates: "Placas",
        kindElectrodes: "Electrodos",
        electrodesHeading: "Electrodos",
        preset: "Montaje",
        addGroup: "Agregar",
        addBar: "+ barra",
        addDisc: "+ disco",
        addRing: "+ anillo",
        addPoint: "+ punto",
        addInsulator: "+ aislante",
        electrodeVolts: "Tensión del electrodo",
        electrodeFloating: "Flotante",
        deleteElectrode: "Quitar el seleccionado",
        wallTop: "Pared de arriba",
        wallRight: "Pared derecha",
        wallBottom: "Pared de abajo",
        wallLeft: "Pared izquierda",
        "wall-top-volts": "Tensión de la pared de arriba",
        "wall-right-volts": "Tensión de la pared derecha",
        "wall-bottom-volts": "Tensión de la pared de abajo",
        "wall-left-volts": "Tensión de la pared izquierda",
        wallPlate: "placa",
        wallInsulating: "aislante",
        openLayout: "Abrir cubeta (JSON)",
        downloadLayout: "Descargar cubeta (JSON)",
        layoutLabel: "Electrodos: Tab elige, flechas mueven, + y − cambian el tamaño, Supr quita",
        subtitle: "El potencial electrostático en una cubeta rectangular de cuatro placas",
        newVersion: "Hay una nueva versión lista: recargue la página para usarla.",
        plates: "Tensiones en las placas",
        sides: "Dimensiones de la cubeta",
        length: "Largo",
        height: "Alto",
        vmaxHeading: "Tensión máxima",
        series: "Serie",
        terms: "Armónicos",
        lines: "Líneas",
        equipotentials: "Equipotenciales",
        levels: "Niveles",
        levelsHint: "Vacío: los bordes de las franjas",
        fieldLines: "Líneas de campo",
        fieldLineCount: "Cuántas",
        start: "Iniciar",
        clear: "Limpiar",
        probeHeading: "Valor puntual",
        linesStatus: "Trazando las líneas…",
        downloadMap: "Descargar mapa (PNG)",
        downloadLines: "Descargar líneas (CSV)",
        downloadFigureSvg: "Descargar figura (SVG)",
        downloadFigurePng: "Descargar figura (PNG)",
        legendHeading: "Índice de colores",
        measurementsHeading: "Medidas",
        measurementsHint: "Escriba x, y y la tensión medida, pegue filas de una hoja de cálculo o abra un archivo CSV.",
        scale: "Unidad",
        scaleHint: "Píxeles de la cubeta por unidad de x e y",
        openFile: "Abrir archivo CSV",
        clearMeasurements: "Borrar medidas",
        measured: "Medido (V)",
        theory: "Teoría (V)",
        difference: "Diferencia (V)",
        status: "Estado",
        remove: "Quitar",
        downloadComparison: "Descargar comparación (CSV)",
        noscript: "Esta página necesita JavaScript para calcular el mapa.",
        language: "Idioma",
        mapArea: "Mapa del potencial",
        mapLabel: "Mapa del potencial: apunte, toque o use las flechas para leer el valor en un punto",
        mapProgress: "Progreso del mapa",
        vmax: "Vmáx",
        bandWidthRule: "N = Vmáx / 10",
        band0: "0 a N",
        band1: "N a 2N",
        band2: "2N a 3N",
        band3: "3N a 4N",
        band4: "4N a 5N",
        band5: "5N a 6N",
        band6: "6N a 7N",
        band7: "7N a 8N",
        band8: "8N a 9N",
        band9: "9N a 10N",
        outOfScale: "Fuera de la escala: 0 o menos, 10N o más",
    },
};

// The tray editor's words: its inspector, the tank's size and unit, the empty tray.
const editorWords = {
    pt: {
        layout: {
            noneSelected: "Nada selecionado: toque numa forma, ou chegue a ela com Tab e Page Down.",
            editedPreset: "cuba editada",
            emptyTray: "Cuba vazia: acrescente um eletrodo (+ barra, + disco…) e dê tensões diferentes a dois deles, ou faça de uma parede uma placa.",
            subtitle: "O potencial eletrostático numa cuba de eletrodos",
            unit: "unidade",
        },
        problems: {
            unitName: ({ count }) => `o nome tem ${count} caracteres, e não de 1 a 16`,
            unitPixels: ({ value }) => `${value} pixels por unidade não é maior que 0 e até 1000000`,
        },
        presets: { blank: "cuba vazia" },
        page: {
            inspectorHeading: "Editor da cuba",
            addInsulatingDisc: "+ disco isolante",
            addInsulatingRing: "+ anel isolante",
            centreX: "Centro x", centreY: "Centro y", radius: "Raio", inner: "Raio interno",
            outer: "Raio externo", fromX: "De x", fromY: "De y", toX: "Até x", toY: "Até y",
            width: "Largura",
            unitName: "Unidade",
            unitNameHint: "Vazio: o pixel da cuba",
            unitPixels: "Pixels por unidade",
            layoutLabel: "Eletrodos: Page Down e Page Up passam de uma forma a outra, Enter a seleciona, " +
                "setas a movem, + e − mudam o tamanho, Delete a remove",
        },
    },
    en: {
        layout: {
            noneSelected: "Nothing selected: touch a shape, or reach it with Tab and Page Down.",
            editedPreset: "edited tray",
            emptyTray: "An empty tray: add an electrode (+ bar, + disc…) and give two of them different voltages, or make a wall a plate.",
            subtitle: "The electrostatic potential in a tray of electrodes",
            unit: "unit",
        },
        problems: {
            unitName: ({ count }) => `the name has ${count} characters, not 1 to 16`,
            unitPixels: ({ value }) => `${value} pixels per unit is not above 0 and up to 1000000`,
        },
        presets: { blank: "empty tray" },
        page: {
            inspectorHeading: "Tray editor",
            addInsulatingDisc: "+ insulating disc",
            addInsulatingRing: "+ insulating ring",
            centreX: "Centre x", centreY: "Centre y", radius: "Radius", inner: "Inner radius",
            outer: "Outer radius", fromX: "From x", fromY: "From y", toX: "To x", toY: "To y",
            width: "Width",
            unitName: "Unit",
            unitNameHint: "Empty: the tank's pixel",
            unitPixels: "Pixels per unit",
            layoutLabel: "Electrodes: Page Down and Page Up go from shape to shape, Enter selects it, " +
                "arrows move it, + and − resize it, Delete removes it",
        },
    },
    es: {
        layout: {
            noneSelected: "Nada seleccionado: toque una forma, o llegue a ella con Tab y Av Pág.",
            editedPreset: "cubeta editada",
            emptyTray: "Cubeta vacía: añada un electrodo (+ barra, + disco…) y dé tensiones distintas a dos de ellos, o haga de una pared una placa.",
            subtitle: "El potencial electrostático en una cubeta de electrodos",
            unit: "unidad",
        },
        problems: {
            unitName: ({ count }) => `el nombre tiene ${count} caracteres, y no de 1 a 16`,
            unitPixels: ({ value }) => `${value} píxeles por unidad no es mayor que 0 y hasta 1000000`,
        },
        presets: { blank: "cubeta vacía" },
        page: {
            inspectorHeading: "Editor de la cubeta",
            addInsulatingDisc: "+ disco aislante",
            addInsulatingRing: "+ anillo aislante",
            centreX: "Centro x", centreY: "Centro y", radius: "Radio", inner: "Radio interior",
            outer: "Radio exterior", fromX: "Desde x", fromY: "Desde y", toX: "Hasta x", toY: "Hasta y",
            width: "Ancho",
            unitName: "Unidad",
            unitNameHint: "Vacío: el píxel de la cubeta",
            unitPixels: "Píxeles por unidad",
            layoutLabel: "Electrodos: Av Pág y Re Pág pasan de una forma a otra, Intro la selecciona, " +
                "las flechas la mueven, + y − cambian su tamaño, Supr la quita",
        },
    },
};

for (const [language, table] of Object.entries({ pt: portuguese, en: english, es: spanish })) {
    const extra = editorWords[language];
    Object.assign(table.layout, extra.layout);
    Object.assign(table.layout.problems, extra.problems);
    Object.assign(table.layout.presets, extra.presets);
    Object.assign(table.page, extra.page);
}

export const languages = { pt: portuguese, en: english, es: spanish };

// The browser's language tags, in its order of preference.
const browserTags = () => (navigator.languages?.length ? navigator.languages : [navigator.language]).map(String);

// The language of the browser when it is one of the tables', else Portuguese.
export function browserLanguage() {
    for (const tag of browserTags()) {
        const language = tag.slice(0, 2).toLowerCase();
        if (language in languages) return language;
    }
    return "pt";
}

// The decimal separator of the reader's region for a language: that of the browser's first
// tag in the language ("es-MX" writes "."), else the language's own.
export function readerDecimal(language) {
    const tag = browserTags().find((each) => each.slice(0, 2).toLowerCase() === language) ?? language;
    try {
        const decimal = new Intl.NumberFormat(tag).formatToParts(1.5).find((part) => part.type === "decimal");
        if (decimal && [",", "."].includes(decimal.value)) return decimal.value;
    } catch {
        // a tag that Intl does not know keeps the language's separator
    }
    return languages[language]?.decimal ?? ",";
}

export let words = portuguese;

// The figure's words for the engine, with the reader's decimal separator.
export const figureWords = () => ({ ...words.figure, decimal: words.decimal });

// The lines' CSV's words for the engine, with the reader's decimal separator.
export const linesCsvWords = () => ({ ...words.csv.lines, decimal: words.decimal });

// A fault {kind, x, y} in the reader's words, naming its point when it has one.
export function pointFault(fault) {
    const text = words.faults[fault.kind] ?? fault.kind;
    return fault.x === "" ? text : `${text} ${words.at} ${point(fault.x, fault.y)}`;
}

// Why a row or a file gives no point, {kind, ...values}, in the reader's words; a reason
// kept as text by an older page stays as it was.
export function rowProblem(problem) {
    if (!problem) return "";
    if (typeof problem === "string") return problem;
    const word = words.rowProblems[problem.kind];
    return word ? word(problem) : pointFault(problem);
}

// Switches the script's words, with the decimal separator of the reader's region, and puts
// the table's texts into the page's elements.
export function useLanguage(language) {
    const known = language in languages ? language : "pt";
    const decimal = readerDecimal(known);
    words = {
        ...languages[known],
        decimal,
        // Rows typed or pasted download as a spreadsheet of the region reads them.
        tableNotation: decimal === "," ? { dialect: "semicolon", decimal } : { dialect: "comma", decimal },
    };
    document.documentElement.lang = known;
    for (const element of document.querySelectorAll("[data-word]")) {
        element.textContent = words.page[element.dataset.word];
    }
    for (const element of document.querySelectorAll("[data-word-aria-label]")) {
        element.setAttribute("aria-label", words.page[element.dataset.wordAriaLabel]);
    }
}

// A value as the page writes it, with the reader's decimal separator.
export const numberText = (value) => String(value).replace(".", words.decimal);

// A part of a conductor that a layout's error names, {electrode, shape, wall, volts}.
function layoutPart(part) {
    const table = words.layout;
    const name = part.wall ? table.wall(part.wall)
        : table.electrode(part.electrode, table.shapes[part.shape] ?? part.shape);
    return Number.isNaN(part.volts) ? name : table.atVolts(name, numberText(part.volts));
}

// Why a layout gives no map, {kind, section, number, shape, ...values} as the engine reads
// it, in the reader's words: where it is, then what is wrong.
export function layoutProblem(problem) {
    const table = words.layout;
    const shape = table.shapes[problem.shape] ?? problem.shape;
    const places = {
        layout: "",
        tank: table.tank,
        walls: table.walls,
        unit: table.unit,
        electrode: table.electrode(problem.number, problem.kind === "unknownShape" ? "" : shape),
        insulator: table.insulator(problem.number, problem.kind === "unknownShape" ? "" : shape),
    };
    const walls = problem.section === "walls";
    const values = {
        ...problem,
        value: numberText(problem.value),
        other: numberText(problem.other),
        expected: table.expected[problem.expected],
        walls,
        side: walls && ["top", "right", "bottom", "left"].includes(problem.key) ? table.wall(problem.key) : problem.key,
        first: problem.first && layoutPart(problem.first),
        second: problem.second && layoutPart(problem.second),
    };
    const reason = table.problems[problem.kind](values);
    const place = places[problem.section] ?? "";
    const at = problem.line > 0 ? `${table.lineColumn(problem.line, problem.column)}: ` : "";
    return at + (place ? `${place}: ${reason}` : reason);
}
