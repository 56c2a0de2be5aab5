// The texts that the page's script writes, in Portuguese, as the window's.
export const words = {
    decimal: ",",
    probe: (x, y, value) => `x = ${x}, y = ${y}: ${value}`,
    probeHint: "Aponte para o mapa",
    problems: {
        empty: () => "Valores imcompletos",
        notNumber: () => "Não é um número: escreva, por exemplo, -12,5 ou 100",
        notInteger: ({ least, most }) => `Escreva um número inteiro de ${least} a ${most}`,
        outOfRange: ({ least, most }) =>
            least < most ? `Escreva um número inteiro de ${least} a ${most}` : "Número fora do alcance",
        notLevels: () => "Escreva os níveis em volts separados por ponto e vírgula: 25; 50; 75",
    },
    engineFailed: (reason) => `O cálculo falhou: ${reason}`,
    engineMissing: (reason) => `Não foi possível carregar o cálculo: ${reason}`,
};
